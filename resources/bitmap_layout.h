// bitmap_layout.h - sizes and field offsets of the OS/2 1.x bitmap-array file, shared
// by the reader and the writer.  All integers are little-endian and packed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kf::layout {

// The array header: type "BA", its size, the next entry, the display size.
constexpr size_t kArrayHeaderSize = 14;
constexpr size_t kArrayType = 0;       // 2 bytes
constexpr size_t kArraySize = 2;       // 4 bytes: 40, the array header with file header 1
constexpr size_t kArrayNext = 6;       // 4 bytes: offset of the next entry, 0 when none
constexpr size_t kArrayDisplayW = 10;  // 2 bytes
constexpr size_t kArrayDisplayH = 12;  // 2 bytes

// A file header: the 14-byte header, then the 12-byte OS/2 1.x info header.
constexpr size_t kFileHeaderSize = 26;
constexpr size_t kInfoHeaderSize = 12;
constexpr size_t kFileType = 0;       // 2 bytes
constexpr size_t kFileSize = 2;       // 4 bytes: 26
constexpr size_t kFileHotX = 6;       // 2 bytes, signed
constexpr size_t kFileHotY = 8;       // 2 bytes, signed
constexpr size_t kFileBits = 10;      // 4 bytes: offset of the bits from the start of the file
constexpr size_t kInfoSize = 14;      // 4 bytes: 12
constexpr size_t kInfoWidth = 18;     // 2 bytes
constexpr size_t kInfoHeight = 20;    // 2 bytes
constexpr size_t kInfoPlanes = 22;    // 2 bytes: 1
constexpr size_t kInfoBitCount = 24;  // 2 bytes

constexpr size_t kRgbSize = 3;  // a colour-table entry: blue, green, red

// Where the first file header (the mask's) starts.
constexpr size_t kMaskHeader = kArrayHeaderSize;

// Bytes of one row of `width` pixels at `bits` a pixel, padded to 4 bytes.
constexpr uint64_t RowBytes(uint64_t width, unsigned bits) { return (width * bits + 31) / 32 * 4; }

}  // namespace kf::layout
