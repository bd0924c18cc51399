// preview.h - the pictures as image files a person can look at: PNG (RGBA, 8 bits a
// channel, straight alpha) and PAM (RGB_ALPHA).  Inverted pixels come out transparent.
#pragma once

#include <cstdint>
#include <vector>

#include "resources/bitmap_array.h"

namespace kf {

std::vector<uint8_t> EncodePng(const BitmapImage& image);
std::vector<uint8_t> EncodePam(const BitmapImage& image);

}  // namespace kf
