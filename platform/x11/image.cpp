// image.cpp - cursor and icon from a decoded bitmap-array image.
#include "platform/x11/image.h"

#include <X11/Xcursor/Xcursor.h>

namespace kf::x11 {

std::vector<uint32_t> CursorPixels(const BitmapImage& image) {
    std::vector<uint32_t> out(image.argb.size());
    for (size_t i = 0; i < image.argb.size(); ++i) {
        if (i < image.invert.size() && image.invert[i]) {
            out[i] = 0xFF000000u;
            continue;
        }
        uint32_t p = image.argb[i];
        uint32_t a = p >> 24;
        auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
        out[i] = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
    }
    return out;
}

void CursorHotSpot(const BitmapImage& image, int* x, int* y) {
    *x = image.hotspot_x;
    *y = image.height - 1 - image.hotspot_y;
    if (*x < 0) *x = 0;
    if (*x >= image.width) *x = image.width - 1;
    if (*y < 0) *y = 0;
    if (*y >= image.height) *y = image.height - 1;
}

Cursor MakeCursor(::Display* dpy, const BitmapImage& image) {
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
    XcursorImageDestroy(xc);
    return cursor;
}

std::vector<long> IconProperty(const BitmapImage& image) {
    std::vector<long> out;
    if (image.width <= 0 || image.height <= 0 ||
        image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return out;
    out.reserve(2 + image.argb.size());
    out.push_back(image.width);
    out.push_back(image.height);
    for (uint32_t p : image.argb) out.push_back(static_cast<long>(p));
    return out;
}

}  // namespace kf::x11
