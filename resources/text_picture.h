// text_picture.h - the editable form of pointer 200 and icon 201: a text file with
// one character a pixel (docs/resources.md describes it).
#pragma once

#include <string>
#include <vector>

#include "resources/bitmap_writer.h"

namespace kf {

struct TextPicture {
    int width = 0;
    int height = 0;
    int hotspot_x = 0;        // from the left edge
    int hotspot_y = 0;        // from the bottom edge, as in the bitmap-array file
    std::vector<int> pixels;  // rows from the top down: palette index, or -1 transparent
};

// Parses the text; false with "line N: reason" in *error when it is not a picture.
bool ParseTextPicture(const std::string& text, TextPicture* out, std::string* error);

// The picture as a 4-bit colour image with the 16-colour table: transparent pixels
// get AND 1, XOR 0, index 0; coloured ones AND 0, XOR 0 and their index.
BitmapArraySource ToBitmapArraySource(const TextPicture& picture);

}  // namespace kf
