// x11_image.h - the pictures of the resources (pointer 200, icon 201) in the forms that X
// wants: an Xcursor ARGB cursor and the _NET_WM_ICON property.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "resources/bitmap_array.h"

namespace kf::x11 {

// The pixels, the hot spot and the _NET_WM_ICON data come from resources/
// (image_ops.cpp), where the bitmap fuzz target exercises them:
//   CursorPixels   premultiplied alpha, rows from the top; inverting pixels show black
//   CursorHotSpot  the hot spot from the top-left corner
//   IconProperty   width, height, then the pixels as straight ARGB, one to a long
using kf::CursorHotSpot;
using kf::CursorPixels;
using kf::IconProperty;

// The cursor made from the image at the desktop's scale (each pixel of the image
// becomes scale x scale pixels, the nearest one for a scale between whole numbers),
// None when the server cannot show colour cursors.
Cursor MakeCursor(::Display* dpy, const BitmapImage& image, double scale);

// Pixels of w x h, rows from the top, at the scale: the nearest pixel of the source for
// each; the size of the result in *sw, *sh.
std::vector<uint32_t> ScaledPixels(const std::vector<uint32_t>& pixels, int w, int h, double scale, int* sw, int* sh);

}  // namespace kf::x11
