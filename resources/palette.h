// palette.h - the 16 colours of pointer 200 and icon 201, and the letter of each in
// the text pictures.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kf {

struct PaletteColour {
    char letter;  // the character that names this colour in a text picture
    const char* name;
    uint8_t red, green, blue;
};

// In table order: the colour index of a pixel is its position here.
extern const PaletteColour kPalette[16];

// The letter that marks a transparent pixel in a text picture.
constexpr char kTransparentLetter = '.';

// The index of the colour named by letter, or -1 when no colour has that letter.
int PaletteIndexOf(char letter);

}  // namespace kf
