// bitmap_writer.h - writes an OS/2 1.x bitmap-array file: one colour image ("CI"),
// its AND/XOR mask and colour table, as pointer 200 and icon 201 are built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kf {

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
};

// One image to write.  All per-pixel vectors hold width * height entries, rows from
// the top down.
struct BitmapArraySource {
    int width = 0;
    int height = 0;
    int bits = 4;                   // bits a pixel of the colour image: 1, 4 or 8
    int hotspot_x = 0;              // from the left edge
    int hotspot_y = 0;              // from the bottom edge
    char type[2] = {'C', 'I'};      // "CI" colour icon or "CP" colour pointer
    std::vector<Rgb> colours;       // the colour table, 2^bits entries
    std::vector<uint8_t> index;     // colour index of each pixel
    std::vector<uint8_t> and_mask;  // 1: the screen is kept (transparent or inverted)
    std::vector<uint8_t> xor_mask;  // 1: the kept screen is inverted
};

// The bytes of the file.  The source must be consistent (sizes as documented above);
// CheckSource says what is wrong with one that is not.
std::vector<uint8_t> WriteBitmapArray(const BitmapArraySource& source);

// "" for a source that WriteBitmapArray can write, else a one-line reason.
std::string CheckSource(const BitmapArraySource& source);

}  // namespace kf
