// palette.cpp - the colour table written into both resources.  Bright colours are at
// full intensity, dark ones at half; the greys sit between.
#include "resources/palette.h"

#include <iterator>

namespace kf {

const PaletteColour kPalette[16] = {
    // letter  name           red   green blue
    {'k', "black", 0x00, 0x00, 0x00},      {'w', "white", 0xFF, 0xFF, 0xFF},     {'b', "blue", 0x00, 0x00, 0xFF},
    {'r', "red", 0xFF, 0x00, 0x00},        {'p', "pink", 0xFF, 0x00, 0xFF},      {'g', "green", 0x00, 0xFF, 0x00},
    {'c', "cyan", 0x00, 0xFF, 0xFF},       {'y', "yellow", 0xFF, 0xFF, 0x00},    {'d', "dark grey", 0x80, 0x80, 0x80},
    {'B', "dark blue", 0x00, 0x00, 0x80},  {'R', "dark red", 0x80, 0x00, 0x00},  {'P', "dark pink", 0x80, 0x00, 0x80},
    {'G', "dark green", 0x00, 0x80, 0x00}, {'C', "dark cyan", 0x00, 0x80, 0x80}, {'n', "brown", 0x80, 0x80, 0x00},
    {'l', "pale grey", 0xCC, 0xCC, 0xCC},
};

int PaletteIndexOf(char letter) {
    for (size_t i = 0; i < std::size(kPalette); ++i)
        if (kPalette[i].letter == letter) return static_cast<int>(i);
    return -1;
}

}  // namespace kf
