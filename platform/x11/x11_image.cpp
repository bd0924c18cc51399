// x11_image.cpp - the X cursor made from a decoded bitmap-array image.
#include "platform/x11/x11_image.h"

#include <X11/Xcursor/Xcursor.h>

#include <algorithm>
#include <cmath>

namespace kf::x11 {

// w, h and scale must be above zero, and pixels must hold w * h entries. Three columns at scale
// 1.5 become lround(4.5) = 5, taken from source columns 0, 0, 1, 2, 2.
std::vector<uint32_t> ScaledPixels(const std::vector<uint32_t>& pixels, int w, int h, double scale, int* sw, int* sh) {
    *sw = std::max(1, static_cast<int>(std::lround(w * scale)));
    *sh = std::max(1, static_cast<int>(std::lround(h * scale)));
    std::vector<uint32_t> out(static_cast<size_t>(*sw) * static_cast<size_t>(*sh));
    for (int y = 0; y < *sh; ++y) {
        int from_y = std::min(h - 1, static_cast<int>(y / scale));
        for (int x = 0; x < *sw; ++x) {
            int from_x = std::min(w - 1, static_cast<int>(x / scale));
            out[static_cast<size_t>(y) * static_cast<size_t>(*sw) + static_cast<size_t>(x)] =
                pixels[static_cast<size_t>(from_y) * static_cast<size_t>(w) + static_cast<size_t>(from_x)];
        }
    }
    return out;
}

Cursor MakeCursor(::Display* dpy, const BitmapImage& image, double scale) {
    // ScaledPixels indexes by width and height alone, so a pixel count that disagrees with them is
    // turned away here.
    if (image.width <= 0 || image.height <= 0 ||
        image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) ||
        !XcursorSupportsARGB(dpy))
        return None;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = ScaledPixels(CursorPixels(image), image.width, image.height, scale, &w, &h);
    XcursorImage* xc = XcursorImageCreate(w, h);
    if (xc == nullptr) return None;
    int hx = 0, hy = 0;
    CursorHotSpot(image, &hx, &hy);
    // the hot spot's pixel, in the middle of the pixels it became
    xc->xhot = static_cast<XcursorDim>(std::min(w - 1, static_cast<int>((hx + 0.5) * scale)));
    // Pixel 2 at scale 1.5 gives 3.75, so 3, a column copied from it. Shrinking needs the min: 3
    // pixels at 0.4 become 1, where pixel 2 would give 1, past the end.
    xc->yhot = static_cast<XcursorDim>(std::min(h - 1, static_cast<int>((hy + 0.5) * scale)));
    for (size_t i = 0; i < pixels.size(); ++i) xc->pixels[i] = pixels[i];
    Cursor cursor = XcursorImageLoadCursor(dpy, xc);
    // The loaded cursor doesn't depend on the client's image, which can go now; the cursor itself
    // is the caller's to free.
    XcursorImageDestroy(xc);
    return cursor;
}

}  // namespace kf::x11
