// bitmap_array.cpp - checks the headers of a bitmap-array file field by field, then
// decodes the mask and colour bits into ARGB.  Every offset and length is checked
// against the file size in 64-bit arithmetic before a byte is read.
#include "resources/bitmap_array.h"

#include <string_view>

#include "resources/bitmap_layout.h"

namespace kf {
namespace {

using namespace layout;

// Turns the bytes of a bitmap-array file into a BitmapImage, or into a one-line reason why it
// cannot. ReadBitmapArray wraps the caller's data in Bytes, fills a Header for the mask and, for
// the colour types, a second one for the colour image, and calls Decode only when each check has
// passed. The number and type getters of Bytes do no checking of their own, so a range must pass
// Has before it is read. Decode and its helpers rely on those earlier checks and report no errors.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t size() const { return size_; }
    // Comparing length with the room left, not offset + length with the size, means no sum can
    // wrap. In a 100-byte file, offset 90 takes a length of 10 but not 11; an offset of 100 takes
    // only length 0.
    bool Has(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }
    // Low byte first: the bytes 34 12 (hex) give 0x1234. Building the value byte by byte also
    // works at odd offsets and on any host byte order.
    uint32_t U16(size_t at) const { return data_[at] | data_[at + 1] << 8; }
    int S16(size_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
    std::string_view Type(size_t at) const { return {reinterpret_cast<const char*>(data_ + at), 2}; }
    const uint8_t* At(size_t at) const { return data_ + at; }

private:
    const uint8_t* data_;
    size_t size_;
};

// The fields of one file header, as read.
struct Header {
    // A view into the caller's data, not a copy, so it is valid only as long as that buffer.
    std::string_view type;
    int hotspot_x = 0, hotspot_y = 0;
    // Counted from the start of the whole file, not from this header.
    uint32_t bits_offset = 0;
    int width = 0, height = 0, bits = 0;
    size_t colour_table = 0;  // where its colour table starts
};

// Returns false in every case, so a check can report and leave in one statement; a null error just
// drops the text.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = "not a valid pointer or icon file: " + why;
    return false;
}

std::string Quoted(std::string_view type) {
    std::string s = "\"";
    // Bytes outside printable ASCII become '?', which keeps a binary file from putting control
    // characters into the message.
    for (char c : type) s += (c >= 0x20 && c < 0x7F) ? c : '?';
    return s + "\"";
}

bool IsColourType(std::string_view t) { return t == "CI" || t == "CP"; }
bool IsMonoType(std::string_view t) { return t == "IC" || t == "PT"; }

// A size field that other tools sometimes fill with the file size.
bool SizeFieldOk(uint32_t value, size_t own_size, const Bytes& b) { return value == own_size || value == b.size(); }

bool ReadHeader(const Bytes& b, size_t at, const char* what, Header* h, std::string* error) {
    const std::string name = what;
    // This one check covers every fixed field read below, since they all lie within these 26
    // bytes.
    if (!b.Has(at, kFileHeaderSize)) return Fail(error, "the file ends inside the " + name + " header");
    h->type = b.Type(at + kFileType);
    if (!IsColourType(h->type) && !IsMonoType(h->type))
        return Fail(error, name + " header type is " + Quoted(h->type) + ", not \"CI\", \"CP\", \"IC\" or \"PT\"");
    if (const uint32_t v = b.U32(at + kFileSize); !SizeFieldOk(v, kFileHeaderSize, b))
        return Fail(error, name + " header size is " + std::to_string(v) + ", neither 26 nor the file size");
    if (const uint32_t v = b.U32(at + kInfoSize); v != kInfoHeaderSize)
        return Fail(error, name + " info header size is " + std::to_string(v) + ", not 12 (OS/2 1.x)");
    if (const uint32_t v = b.U16(at + kInfoPlanes); v != 1)
        return Fail(error, name + " has " + std::to_string(v) + " planes, not 1");
    // The hot spot is only read here; its range depends on the image height, which for a mask is
    // half the header's height, so ReadBitmapArray tests it later.
    h->hotspot_x = b.S16(at + kFileHotX);
    h->hotspot_y = b.S16(at + kFileHotY);
    h->bits_offset = b.U32(at + kFileBits);
    h->width = static_cast<int>(b.U16(at + kInfoWidth));
    h->height = static_cast<int>(b.U16(at + kInfoHeight));
    h->bits = static_cast<int>(b.U16(at + kInfoBitCount));
    h->colour_table = at + kFileHeaderSize;
    if (h->width == 0 || h->height == 0)
        return Fail(error, name + " is " + std::to_string(h->width) + " x " + std::to_string(h->height) + " pixels");
    return true;
}

bool CheckBitsInside(const Bytes& b, const Header& h, const char* what, std::string* error) {
    // A mask's height counts both of its halves, so this covers the XOR and AND rows together: 32
    // x 64 at 1 bit is 4 bytes a row, 256 in all.
    const uint64_t length = RowBytes(h.width, h.bits) * static_cast<uint64_t>(h.height);
    if (!b.Has(h.bits_offset, length))
        return Fail(error, std::string(what) + " bits (" + std::to_string(length) + " bytes at offset " +
                               std::to_string(h.bits_offset) + ") do not fit in the " + std::to_string(b.size()) +
                               "-byte file");
    return true;
}

// The leftmost pixel sits in the high bits. At 4 bits, x = 3 starts at bit 12: byte 1, shift 8 - 4
// - 4 = 0, the low half. It reads a single byte, so bits must be 1, 4 or 8, where no pixel
// straddles two.
unsigned PixelAt(const uint8_t* row, int x, int bits) {
    const int bit = x * bits;
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

// No range check is needed on index: PixelAt keeps it below 2^bits, and the table was checked to
// hold that many entries.
uint32_t TableColour(const Bytes& b, size_t table, unsigned index) {
    const uint8_t* rgb = b.At(table + kRgbSize * index);  // blue, green, red
    return 0xFF000000u | uint32_t{rgb[2]} << 16 | uint32_t{rgb[1]} << 8 | rgb[0];
}

// Combines the AND/XOR mask with the colour image (or with black where there is none).
void Decode(const Bytes& b, const Header& mask, const Header* colour, BitmapImage* out) {
    // The mask stacks two pictures of the image's height, the XOR rows first in the file and the
    // AND rows after them.
    const int w = mask.width, h = mask.height / 2;
    const uint64_t mask_row = RowBytes(w, 1);
    out->width = w;
    out->height = h;
    out->hotspot_x = mask.hotspot_x;
    out->hotspot_y = mask.hotspot_y;
    // Starts every pixel transparent, which is why the AND branch below leaves argb alone.
    out->argb.assign(static_cast<size_t>(w) * h, 0);
    out->invert.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        const int file_row = h - 1 - y;  // rows are stored bottom-up
        const uint8_t* xor_row = b.At(mask.bits_offset + mask_row * file_row);
        // With h = 32, the top row y = 0 has its XOR bits in file row 31 and its AND bits in file
        // row 63.
        const uint8_t* and_row = b.At(mask.bits_offset + mask_row * (file_row + h));
        const uint8_t* colour_row = colour ? b.At(colour->bits_offset + RowBytes(w, colour->bits) * file_row) : nullptr;
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const bool and_bit = PixelAt(and_row, x, 1), xor_bit = PixelAt(xor_row, x, 1);
            if (and_bit) {
                out->invert[i] = xor_bit;  // transparent, or the screen inverted
            } else if (xor_bit) {
                // A set XOR bit over a clear AND bit is white even when there is a colour image;
                // the colour index is not looked at.
                out->argb[i] = 0xFFFFFFFFu;
            } else {
                out->argb[i] =
                    colour ? TableColour(b, colour->colour_table, PixelAt(colour_row, x, colour->bits)) : 0xFF000000u;
            }
        }
    }
}

}  // namespace

// The checks run in file order, each resting on the ones before. *out is written only by the final
// Decode, so a rejected file leaves it as it was.
bool ReadBitmapArray(const uint8_t* data, size_t size, BitmapImage* out, std::string* error) {
    const Bytes b(data, size);
    if (!b.Has(0, kArrayHeaderSize))
        return Fail(error, "the file is " + std::to_string(size) + " bytes, too short for the array header");
    if (b.Type(kArrayType) != "BA") return Fail(error, "it begins with " + Quoted(b.Type(kArrayType)) + ", not \"BA\"");
    if (const uint32_t v = b.U32(kArraySize); !SizeFieldOk(v, kArrayHeaderSize + kFileHeaderSize, b))
        return Fail(error, "array header size is " + std::to_string(v) + ", neither 40 nor the file size");
    // The offset is checked but not followed. It must lie past the first 40 bytes and leave room
    // for another array header: in a 100-byte file, 86 passes and 87 does not.
    if (const uint32_t next = b.U32(kArrayNext);
        next != 0 && (next < kArrayHeaderSize + kFileHeaderSize || !b.Has(next, kArrayHeaderSize)))
        return Fail(error, "the next array entry (offset " + std::to_string(next) + ") is not inside the file");

    Header mask;
    if (!ReadHeader(b, kMaskHeader, "mask", &mask, error)) return false;
    if (mask.bits != 1) return Fail(error, "mask has " + std::to_string(mask.bits) + " bits a pixel, not 1");
    if (mask.height % 2 != 0)
        return Fail(error, "mask height " + std::to_string(mask.height) + " is odd: it must be twice the image height");
    // The mask's two colours must be present although Decode ignores their values, because the
    // colour header is located by stepping over them.
    if (!b.Has(mask.colour_table, 2 * kRgbSize)) return Fail(error, "the file ends inside the mask colour table");

    Header colour;
    const bool has_colour = IsColourType(mask.type);
    if (has_colour) {
        // The second header starts at 14 + 26 + 6 = 46.
        if (!ReadHeader(b, mask.colour_table + 2 * kRgbSize, "colour", &colour, error)) return false;
        if (!IsColourType(colour.type))
            return Fail(error, "colour header type is " + Quoted(colour.type) + ", not \"CI\" or \"CP\"");
        // Must come before the table check, which shifts by this count, and before PixelAt, which
        // handles just these depths.
        if (colour.bits != 1 && colour.bits != 4 && colour.bits != 8)
            return Fail(error, "colour image has " + std::to_string(colour.bits) + " bits a pixel, not 1, 4 or 8");
        if (colour.width != mask.width || 2 * colour.height != mask.height)
            return Fail(error, "colour image is " + std::to_string(colour.width) + " x " +
                                   std::to_string(colour.height) + " but the mask is " + std::to_string(mask.width) +
                                   " x " + std::to_string(mask.height) + " (it must be twice as high)");
        // 3 << bits is three bytes for each of 2^bits entries: 48 bytes at 4 bits.
        if (!b.Has(colour.colour_table, kRgbSize << colour.bits))
            return Fail(error,
                        "the file ends inside the colour table of " + std::to_string(1 << colour.bits) + " entries");
    }
    // The headers and tables first, then the bits they point to.
    if (!CheckBitsInside(b, mask, "mask", error)) return false;
    if (has_colour && !CheckBitsInside(b, colour, "colour", error)) return false;
    // Uses half the mask height, the height of the visible image: a 32 x 64 mask allows 0 to 31
    // both ways.
    if (mask.hotspot_x < 0 || mask.hotspot_x >= mask.width || mask.hotspot_y < 0 || mask.hotspot_y >= mask.height / 2)
        return Fail(error, "hot spot (" + std::to_string(mask.hotspot_x) + ", " + std::to_string(mask.hotspot_y) +
                               ") lies outside the " + std::to_string(mask.width) + " x " +
                               std::to_string(mask.height / 2) + " image");

    Decode(b, mask, has_colour ? &colour : nullptr, out);
    return true;
}

}  // namespace kf
