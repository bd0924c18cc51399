// image.cpp - the X cursor made from a decoded bitmap-array image.
#include "platform/x11/image.h"

#include <X11/Xcursor/Xcursor.h>

namespace kf::x11 {

Cursor MakeCursor(::Display* dpy, const BitmapImage& image) {
    // A 32 by 32 image must bring exactly 1024 pixels. Both factors are widened first so that the
    // product cannot overflow int.
    if (image.width <= 0 || image.height <= 0 ||
        image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) ||
        !XcursorSupportsARGB(dpy))
        return None;
    XcursorImage* xc = XcursorImageCreate(image.width, image.height);
    if (xc == nullptr) return None;
    int hx = 0, hy = 0;
    CursorHotSpot(image, &hx, &hy);
    xc->xhot = static_cast<XcursorDim>(hx);
    xc->yhot = static_cast<XcursorDim>(hy);
    std::vector<uint32_t> pixels = CursorPixels(image);
    for (size_t i = 0; i < pixels.size(); ++i) xc->pixels[i] = pixels[i];
    Cursor cursor = XcursorImageLoadCursor(dpy, xc);
    // The cursor now lives in the server, so the client's image can go; the caller frees the
    // cursor itself with XFreeCursor.
    XcursorImageDestroy(xc);
    return cursor;
}

}  // namespace kf::x11
