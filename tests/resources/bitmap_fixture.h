// bitmap_fixture.h - helpers shared by the resource tests: the built-in files, the
// text pictures on disk, and little-endian field access.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resources/bitmap_array.h"
#include "resources/bitmap_writer.h"
#include "resources/resources.h"

namespace kf::test {

using Bytes = std::vector<uint8_t>;

inline Bytes BuiltIn(uint16_t id) {
    ResourceData r;
    if (!FindResource(1, id, &r)) return {};
    return Bytes(r.data, r.data + r.size);
}

inline std::string ReadText(const std::string& name) {
    std::ifstream in(std::string(KF_RESOURCES_DIR) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline uint32_t Le(const Bytes& b, size_t at, size_t size) {
    uint32_t v = 0;
    for (size_t i = 0; i < size; ++i) v |= uint32_t{b.at(at + i)} << (8 * i);
    return v;
}

inline void PutLe(Bytes* b, size_t at, size_t size, uint32_t v) {
    for (size_t i = 0; i < size; ++i) b->at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

inline bool Read(const Bytes& b, BitmapImage* image, std::string* error) {
    return ReadBitmapArray(b.data(), b.size(), image, error);
}

// A width x height source at `bits` whose pixel i has colour index i % 2^bits, opaque.
inline BitmapArraySource Opaque(int width, int height, int bits) {
    BitmapArraySource s;
    s.width = width;
    s.height = height;
    s.bits = bits;
    for (int i = 0; i < (1 << bits); ++i)
        s.colours.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
    const size_t n = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < n; ++i) s.index.push_back(static_cast<uint8_t>(i % (1u << bits)));
    s.and_mask.assign(n, 0);
    s.xor_mask.assign(n, 0);
    return s;
}

inline uint32_t Argb(const Rgb& c) { return 0xFF000000u | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue; }

}  // namespace kf::test
