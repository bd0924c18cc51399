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
//
// Read: "BA" with one colour image ("CI" or "CP", 1, 4 or 8 bits a pixel) or one
// monochrome image ("IC" or "PT", the mask alone), any width and height.  Only the
// first entry of a longer array is decoded.  The two header-size fields that some
// tools fill with the file size may hold either their own size or the file size.
bool ReadBitmapArray(const uint8_t* data, size_t size, BitmapImage* out, std::string* error);

// Pixels for an ARGB cursor (Xcursor): premultiplied alpha, rows from the top.  A
// pixel that inverts the screen cannot be drawn by an ARGB cursor; it shows black.
std::vector<uint32_t> CursorPixels(const BitmapImage& image);
// The hot spot from the top-left corner, as cursors count it (the image counts y from
// the bottom edge), moved onto the nearest pixel of the picture.
void CursorHotSpot(const BitmapImage& image, int* x, int* y);

// The _NET_WM_ICON data: width, height, then the pixels as straight ARGB, one to a
// long (format-32 data is an array of long in Xlib).  Empty for an inconsistent image.
std::vector<long> IconProperty(const BitmapImage& image);

// The image resampled to width x height (each at least 1): every new pixel is the
// alpha-weighted average of the area it covers, so shrinking the icon to 16 x 16 keeps
// its shapes and a transparent edge stays transparent.  A pixel is inverted when more
// than half of its area was; the hot spot moves with the picture.
BitmapImage ScaleImage(const BitmapImage& image, int width, int height);

}  // namespace kf
