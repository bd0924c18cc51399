// fuzz_bitmap.cpp - libFuzzer target: any bytes as a pointer or icon file.  Whatever
// the reader accepts must be a consistent image that goes through the code the X11
// display uses for its cursor (CursorPixels, CursorHotSpot) and its _NET_WM_ICON
// (IconProperty), and through the shrinking that makes the installed icons; nothing
// may read outside the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "resources/bitmap_array.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so that ASan sees any read past the end.
    const std::vector<uint8_t> bytes(data, data + size);
    kf::BitmapImage image;
    std::string error;
    if (!kf::ReadBitmapArray(bytes.data(), bytes.size(), &image, &error)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    if (image.width < 1 || image.height < 1 || image.argb.size() != pixels || image.invert.size() != pixels ||
        image.hotspot_x < 0 || image.hotspot_x >= image.width || image.hotspot_y < 0 || image.hotspot_y >= image.height)
        std::abort();
    if (kf::CursorPixels(image).size() != pixels) std::abort();
    int hot_x = -1, hot_y = -1;
    kf::CursorHotSpot(image, &hot_x, &hot_y);
    if (hot_x < 0 || hot_x >= image.width || hot_y < 0 || hot_y >= image.height) std::abort();
    const std::vector<long> icon = kf::IconProperty(image);
    if (icon.size() != 2 + pixels || icon[0] != image.width || icon[1] != image.height) std::abort();
    const kf::BitmapImage small = kf::ScaleImage(image, 16, 16);
    if (small.argb.size() != 256) std::abort();
    return 0;
}
