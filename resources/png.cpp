// png.cpp - a PNG writer without a library: the scan lines go uncompressed into
// stored deflate blocks, with the zlib Adler-32 and a CRC-32 for every chunk.
#include <algorithm>
#include <array>
#include <string_view>

#include "resources/preview.h"

namespace kf {
namespace {

// Builds a complete PNG file in memory. EncodePng lays the pixels out as scan lines, StoredZlib
// wraps them as a zlib stream, and PutChunk frames each part with its length and checksum. PutU32
// writes the numbers high byte first, as PNG and the Adler-32 trailer need. Crc32 reads its byte
// steps from this table, which holds the CRC of the 256 possible byte values.
const std::array<uint32_t, 256> kCrcTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < table.size(); ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        // Reducing at each byte keeps both sums below 65521, so neither overflows and b fits in
        // the upper 16 bits.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>* out, std::string_view type, const std::vector<uint8_t>& body) {
    PutU32(out, static_cast<uint32_t>(body.size()));
    // The CRC covers type and body but not the length, so the start is taken after the length is
    // written.
    const size_t start = out->size();
    out->insert(out->end(), type.begin(), type.end());
    out->insert(out->end(), body.begin(), body.end());
    PutU32(out, Crc32(out->data() + start, out->size() - start));
}

// zlib stream of stored deflate blocks (at most 65535 bytes each).
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t at = 0;
    // The body runs once even for empty input, because the stream needs a block marked as last.
    do {
        const size_t n = std::min<size_t>(raw.size() - at, 0xFFFF);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // The length is followed by its complement, low byte first: n = 5 gives 05 00 FA FF.
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    PutU32(&z, Adler32(raw));
    return z;
}

}  // namespace

std::vector<uint8_t> EncodePng(const BitmapImage& image) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PutU32(&ihdr, image.width);
    PutU32(&ihdr, image.height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, not interlaced
    PutChunk(&out, "IHDR", ihdr);

    std::vector<uint8_t> raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < image.width; ++x) {
            // A pixel holds alpha in its top byte, while PNG wants it last: 0x80112233 becomes 11
            // 22 33 80.
            const uint32_t p = image.argb[static_cast<size_t>(y) * image.width + x];
            raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                                   static_cast<uint8_t>(p >> 24)});
        }
    }
    PutChunk(&out, "IDAT", StoredZlib(raw));
    PutChunk(&out, "IEND", {});
    return out;
}

}  // namespace kf
