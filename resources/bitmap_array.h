// bitmap_array.h - reader of OS/2 1.x bitmap-array pointer and icon files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kf {

// A decoded pointer or icon image.
struct BitmapImage {
    int width = 0;
    int height = 0;
    int hotspot_x = 0;  // counted from the left edge
    int hotspot_y = 0;  // counted from the bottom edge, as in the file
    // width * height pixels, rows from the top down, 0xAARRGGBB with straight
    // (not premultiplied) alpha: 0xFF opaque, 0x00 transparent.
    std::vector<uint32_t> argb;
    // width * height flags, rows from the top down: 1 where the screen is inverted
    // (AND 1, XOR 1); such pixels have alpha 0 in argb.
    std::vector<uint8_t> invert;
};

// Checks every field of the file and decodes its colour image.  Returns false with
// a one-line reason in *error for anything that is not a valid file; never reads
// outside [data, data + size).
bool ReadBitmapArray(const uint8_t* data, size_t size, BitmapImage* out, std::string* error);

}  // namespace kf
