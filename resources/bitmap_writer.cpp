// bitmap_writer.cpp - lays out the array header, the two file headers with their
// colour tables, the mask bits and the colour bits, each right after the one before.
#include "resources/bitmap_writer.h"

#include "resources/bitmap_layout.h"

namespace kf {
namespace {

using namespace layout;

// Builds the file in memory strictly front to back. WriteBitmapArray first computes where the mask
// and colour bits will land, then appends headers, tables and rows through ByteWriter and WriteRow
// to one shared vector. Nothing is patched afterwards, so the order and size of the appends must
// agree with those computed offsets. WriteBitmapArray does not call CheckSource; the caller has to
// make sure the source is consistent first.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>* out) : out_(out) {}
    void U8(uint32_t v) { out_->push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v);
        U16(v >> 16);
    }
    void Type(const char type[2]) {
        U8(static_cast<uint8_t>(type[0]));
        U8(static_cast<uint8_t>(type[1]));
    }
    void Rgb(const kf::Rgb& c) {
        U8(c.blue);
        U8(c.green);
        U8(c.red);
    }

private:
    std::vector<uint8_t>* out_;
};

struct HeaderFields {
    // Two characters with no string end after them; Type reads exactly two.
    const char* type;
    int hotspot_x, hotspot_y;
    size_t bits_offset;
    int width, height, bits;
};

// Fields carry no offsets here, so their order and widths must follow bitmap_layout.h and add up
// to 26 bytes.
void WriteFileHeader(ByteWriter& w, const HeaderFields& h) {
    w.Type(h.type);
    w.U32(kFileHeaderSize);
    // A negative value keeps its two's complement bits: -1 is stored as 0xFFFF.
    w.U16(static_cast<uint16_t>(h.hotspot_x));
    w.U16(static_cast<uint16_t>(h.hotspot_y));
    w.U32(static_cast<uint32_t>(h.bits_offset));
    w.U32(kInfoHeaderSize);
    w.U16(h.width);
    w.U16(h.height);
    w.U16(1);  // planes
    w.U16(h.bits);
}

// Packs one row of values of `bits` each, leftmost pixel in the high bits, padded to 4 bytes.
void WriteRow(std::vector<uint8_t>* out, const uint8_t* values, int width, int bits) {
    // Starts at zero because pixels are OR-ed in; the padding stays zero too.
    std::vector<uint8_t> row(RowBytes(width, bits), 0);
    for (int x = 0; x < width; ++x) {
        const int bit = x * bits;
        // At 4 bits, x = 0 is shifted by 4 into the high half and x = 1 by 0 into the low half.
        const int shift = 8 - bits - bit % 8;
        row[bit / 8] |= static_cast<uint8_t>((values[x] & ((1 << bits) - 1)) << shift);
    }
    out->insert(out->end(), row.begin(), row.end());
}

}  // namespace

std::string CheckSource(const BitmapArraySource& s) {
    if (s.bits != 1 && s.bits != 4 && s.bits != 8) return "bits a pixel must be 1, 4 or 8";
    // The height stops at 32767 because the mask header stores twice that, 65534, in 16 bits.
    if (s.width < 1 || s.height < 1 || s.width > 0xFFFF || s.height > 0x7FFF)
        return "the picture must be 1 to 65535 pixels wide and 1 to 32767 high";
    if (s.colours.size() != (size_t{1} << s.bits)) return "the colour table must have 2^bits entries";
    const size_t pixels = static_cast<size_t>(s.width) * s.height;
    if (s.index.size() != pixels || s.and_mask.size() != pixels || s.xor_mask.size() != pixels)
        return "every pixel needs a colour index and both mask bits";
    if (s.hotspot_x < -0x8000 || s.hotspot_x > 0x7FFF || s.hotspot_y < -0x8000 || s.hotspot_y > 0x7FFF)
        return "the hot spot must fit in 16 bits";
    return "";
}

std::vector<uint8_t> WriteBitmapArray(const BitmapArraySource& s) {
    const size_t colour_table = kRgbSize * s.colours.size();
    // With 16 colours this is 14 + 26 + 6 + 26 + 48 = 120.
    const size_t mask_offset = kArrayHeaderSize + kFileHeaderSize + 2 * kRgbSize + kFileHeaderSize + colour_table;
    // The mask takes two bits a pixel in two stacked halves: for 32 x 32 that is 4 * 2 * 32 = 256
    // bytes, so the colour bits start at 376.
    const size_t colour_offset = mask_offset + RowBytes(s.width, 1) * 2 * s.height;

    std::vector<uint8_t> out;
    ByteWriter w(&out);
    w.Type("BA");
    w.U32(kArrayHeaderSize + kFileHeaderSize);
    w.U32(0);  // no next entry
    w.U16(0);  // meant for any display
    w.U16(0);
    // The mask header carries the doubled height and 1 bit a pixel; the colour header below has
    // the real height and depth.
    WriteFileHeader(w, {s.type, s.hotspot_x, s.hotspot_y, mask_offset, s.width, 2 * s.height, 1});
    w.Rgb({0x00, 0x00, 0x00});
    w.Rgb({0xFF, 0xFF, 0xFF});
    WriteFileHeader(w, {s.type, s.hotspot_x, s.hotspot_y, colour_offset, s.width, s.height, s.bits});
    for (const Rgb& c : s.colours) w.Rgb(c);

    // Rows bottom-up: the XOR mask first (the lower half), then the AND mask.
    for (int y = s.height - 1; y >= 0; --y) WriteRow(&out, &s.xor_mask[static_cast<size_t>(y) * s.width], s.width, 1);
    for (int y = s.height - 1; y >= 0; --y) WriteRow(&out, &s.and_mask[static_cast<size_t>(y) * s.width], s.width, 1);
    for (int y = s.height - 1; y >= 0; --y) WriteRow(&out, &s.index[static_cast<size_t>(y) * s.width], s.width, s.bits);
    return out;
}

}  // namespace kf
