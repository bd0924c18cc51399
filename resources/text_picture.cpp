// text_picture.cpp - reads the text pictures: '#' comment lines, one "hotspot X Y"
// line, and the rows of the picture, top row first, all of the same width.
#include "resources/text_picture.h"

#include <iterator>
#include <sstream>

#include "resources/palette.h"

namespace kf {
namespace {

// Reads a picture typed as text and turns it into the source of a 4-bit bitmap. ParseTextPicture
// works line by line on a local picture and copies it to the caller only after the last check, so
// a failure leaves *out as it was. ToBitmapArraySource then splits each pixel into a colour index
// and two mask bits.
constexpr int kMaxSide = 1024;  // far beyond any pointer; keeps a typo from allocating gigabytes

// Returns false in each case, so a caller can report and leave in one statement; error may be
// null.
bool Fail(std::string* error, int line, const std::string& why) {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return false;
}

bool ParseHotspot(const std::string& line, int* x, int* y) {
    std::istringstream in(line);
    std::string word, rest;
    // The last read must find nothing: "hotspot 3 4" passes, "hotspot 3 4 5" and "hotspot 3 4x" do
    // not.
    return (in >> word >> *x >> *y) && word == "hotspot" && !(in >> rest);
}

std::string Printable(char c) {
    // A blank is 0x20 and falls outside the quoted range, so it is reported as "byte 32".
    if (c >= 0x21 && c < 0x7F) return std::string("'") + c + "'";
    return "byte " + std::to_string(static_cast<unsigned char>(c));
}

}  // namespace

bool ParseTextPicture(const std::string& text, TextPicture* out, std::string* error) {
    TextPicture pic;
    bool have_hotspot = false;
    int hotspot_line = 0;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // The prefix alone decides, so "hotspots 1 2" gets the hot spot message and is not
        // measured as a row.
        if (line.rfind("hotspot", 0) == 0) {
            if (have_hotspot) return Fail(error, number, "a second \"hotspot\" line");
            if (!ParseHotspot(line, &pic.hotspot_x, &pic.hotspot_y))
                return Fail(error, number, "write the hot spot as \"hotspot X Y\"");
            have_hotspot = true;
            hotspot_line = number;
            continue;
        }
        const int width = static_cast<int>(line.size());
        if (pic.height == 0) pic.width = width;
        if (width != pic.width)
            return Fail(
                error, number,
                "the row is " + std::to_string(width) + " pixels wide, the first row " + std::to_string(pic.width));
        // This row is not counted in height yet: row 1024 passes and row 1025 is refused. The test
        // comes before the row's pixels are stored.
        if (width > kMaxSide || pic.height >= kMaxSide)
            return Fail(error, number, "the picture is larger than " + std::to_string(kMaxSide) + " pixels a side");
        for (int x = 0; x < width; ++x) {
            const char c = line[x];
            const int index = c == kTransparentLetter ? -1 : PaletteIndexOf(c);
            if (c != kTransparentLetter && index < 0)
                return Fail(error, number,
                            "column " + std::to_string(x + 1) + ": " + Printable(c) + " names no colour");
            pic.pixels.push_back(index);
        }
        ++pic.height;
    }
    if (pic.height == 0) return Fail(error, 1, "the file has no picture rows");
    if (!have_hotspot) return Fail(error, 1, "the file has no \"hotspot X Y\" line");
    // The hot spot line may stand above the rows, so its range can be tested only once the size is
    // known. Its line number was kept for this message.
    if (pic.hotspot_x < 0 || pic.hotspot_x >= pic.width || pic.hotspot_y < 0 || pic.hotspot_y >= pic.height)
        return Fail(error, hotspot_line,
                    "the hot spot lies outside the " + std::to_string(pic.width) + " x " + std::to_string(pic.height) +
                        " picture");
    *out = std::move(pic);
    return true;
}

BitmapArraySource ToBitmapArraySource(const TextPicture& pic) {
    BitmapArraySource s;
    s.width = pic.width;
    s.height = pic.height;
    s.bits = 4;
    s.hotspot_x = pic.hotspot_x;
    s.hotspot_y = pic.hotspot_y;
    for (const PaletteColour& c : kPalette) s.colours.push_back({c.red, c.green, c.blue});
    for (int p : pic.pixels) {
        const bool transparent = p < 0;
        // Index 0 is also a real colour; the AND bit is what tells a transparent pixel from it.
        s.index.push_back(transparent ? 0 : static_cast<uint8_t>(p));
        s.and_mask.push_back(transparent);
        s.xor_mask.push_back(0);
    }
    return s;
}

}  // namespace kf
