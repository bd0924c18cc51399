// image.h - the pictures of the resources (pointer 200, icon 201) in the forms that X
// wants: an Xcursor ARGB cursor and the _NET_WM_ICON property.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "resources/bitmap_array.h"

namespace kf::x11 {

// Pixels for an Xcursor image: premultiplied alpha, rows from the top.  A pixel that
// inverts the screen cannot be drawn by an ARGB cursor; it shows black.
std::vector<uint32_t> CursorPixels(const BitmapImage& image);
// The hot spot in X's terms (from the top-left corner); the image counts y from the
// bottom edge.
void CursorHotSpot(const BitmapImage& image, int* x, int* y);
// The cursor made from the image, None when the server cannot show colour cursors.
Cursor MakeCursor(::Display* dpy, const BitmapImage& image);

// The _NET_WM_ICON data: width, height, then the pixels as straight ARGB, one to a
// long (format-32 data is an array of long in Xlib).
std::vector<long> IconProperty(const BitmapImage& image);

}  // namespace kf::x11
