// x11_paint.cpp - colours, rectangles, bevels and text.
#include "platform/x11/x11_paint.h"

namespace kf::x11 {

Painter::Painter(const Connection& c) : c_(c), gc_(XCreateGC(c.dpy, c.root, 0, nullptr)) {}

Painter::~Painter() {
    for (auto& entry : draws_) XftDrawDestroy(entry.second);
    for (auto& entry : text_colors_) XftColorFree(c_.dpy, c_.visual, c_.colormap, &entry.second);
    XFreeGC(c_.dpy, gc_);
}

unsigned long Painter::Rgb(unsigned long rgb) {
    auto it = pixels_.find(rgb);
    if (it != pixels_.end()) return it->second;
    XColor color{};
    color.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101);
    color.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101);
    color.blue = static_cast<unsigned short>((rgb & 0xFF) * 0x101);
    color.flags = DoRed | DoGreen | DoBlue;
    unsigned long pixel = XAllocColor(c_.dpy, c_.colormap, &color) ? color.pixel : BlackPixel(c_.dpy, c_.screen);
    pixels_.emplace(rgb, pixel);
    return pixel;
}

unsigned long Painter::PixelOf(LONG color) { return Rgb(RgbOf(color)); }

unsigned long Painter::PixelOf(Shade shade) { return Rgb(RgbOf(shade)); }

void Painter::Fill(Drawable d, const Box& box, unsigned long pixel) {
    if (box.w <= 0 || box.h <= 0) return;
    XSetForeground(c_.dpy, gc_, pixel);
    XFillRectangle(c_.dpy, d, gc_, box.x, box.y, static_cast<unsigned>(box.w), static_cast<unsigned>(box.h));
}

// The outline and the bevel are one and two pixels of the pad wide, at the desktop's
// scale: rings of one pixel of the server each.
void Painter::Bevel(Drawable d, const Box& b, bool pressed) {
    Fill(d, b, PixelOf(Shade::Face));
    const int outline = c_.Px(1), bevel = c_.Px(2);
    if (b.w < 2 * outline + bevel || b.h < 2 * outline + bevel) return;
    int right = b.x + b.w - 1, bottom = b.y + b.h - 1;
    auto line = [&](Shade shade, int x1, int y1, int x2, int y2) {
        XSetForeground(c_.dpy, gc_, PixelOf(shade));
        XDrawLine(c_.dpy, d, gc_, x1, y1, x2, y2);
    };
    // outline
    XSetForeground(c_.dpy, gc_, PixelOf(Shade::Dark));
    for (int i = 0; i < outline && b.w - 1 - 2 * i > 0 && b.h - 1 - 2 * i > 0; ++i)
        XDrawRectangle(c_.dpy, d, gc_, b.x + i, b.y + i, static_cast<unsigned>(b.w - 1 - 2 * i),
                       static_cast<unsigned>(b.h - 1 - 2 * i));
    // the bevel inside it: light top-left and shadow bottom-right, swapped when pressed
    Shade top_left = pressed ? Shade::Shadow : Shade::Light;
    Shade bottom_right = pressed ? Shade::Light : Shade::Shadow;
    for (int i = outline; i < outline + bevel && b.w > 2 * i + 1 && b.h > 2 * i + 1; ++i) {
        line(top_left, b.x + i, b.y + i, right - i, b.y + i);
        line(top_left, b.x + i, b.y + i, b.x + i, bottom - i);
        line(bottom_right, b.x + i, bottom - i, right - i, bottom - i);
        line(bottom_right, right - i, b.y + i, right - i, bottom - i);
    }
}

void Painter::Polygon(Drawable d, XPoint* points, int n, Shade fill, Shade outline) {
    if (n < 3) return;
    XSetForeground(c_.dpy, gc_, PixelOf(fill));
    XFillPolygon(c_.dpy, d, gc_, points, n, Convex, CoordModeOrigin);
    XSetForeground(c_.dpy, gc_, PixelOf(outline));
    XDrawLines(c_.dpy, d, gc_, points, n, CoordModeOrigin);
    XDrawLine(c_.dpy, d, gc_, points[n - 1].x, points[n - 1].y, points[0].x, points[0].y);
}

XftDraw* Painter::DrawOn(Drawable d) {
    auto it = draws_.find(d);
    if (it != draws_.end()) return it->second;
    XftDraw* draw = XftDrawCreate(c_.dpy, d, c_.visual, c_.colormap);
    draws_.emplace(d, draw);
    return draw;
}

void Painter::Forget(Drawable d) {
    auto it = draws_.find(d);
    if (it == draws_.end()) return;
    XftDrawDestroy(it->second);
    draws_.erase(it);
}

XftColor* Painter::ColorOf(Shade shade) {
    int key = static_cast<int>(shade);
    auto it = text_colors_.find(key);
    if (it != text_colors_.end()) return &it->second;
    unsigned long rgb = RgbOf(shade);
    XRenderColor rc{static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101),
                    static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101),
                    static_cast<unsigned short>((rgb & 0xFF) * 0x101), 0xFFFF};
    XftColor color{};
    XftColorAllocValue(c_.dpy, c_.visual, c_.colormap, &rc, &color);
    return &text_colors_.emplace(key, color).first->second;
}

int Painter::TextWidth(XftFont* font, const std::string& utf8) {
    if (font == nullptr || utf8.empty()) return 0;
    XGlyphInfo extents{};
    XftTextExtentsUtf8(c_.dpy, font, reinterpret_cast<const FcChar8*>(utf8.data()), static_cast<int>(utf8.size()),
                       &extents);
    return extents.xOff;
}

void Painter::Text(Drawable d, XftFont* font, const std::string& utf8, int x, int y, Shade color) {
    if (font == nullptr || utf8.empty()) return;
    XftDrawStringUtf8(DrawOn(d), ColorOf(color), font, x, y, reinterpret_cast<const FcChar8*>(utf8.data()),
                      static_cast<int>(utf8.size()));
}

void Painter::CentredText(Drawable d, XftFont* font, const std::string& utf8, const Box& box, Shade color) {
    if (font == nullptr || utf8.empty() || box.w <= 0 || box.h <= 0) return;
    XftDraw* draw = DrawOn(d);
    XRectangle clip{static_cast<short>(box.x), static_cast<short>(box.y), static_cast<unsigned short>(box.w),
                    static_cast<unsigned short>(box.h)};
    XftDrawSetClipRectangles(draw, 0, 0, &clip, 1);
    int x = box.x + (box.w - TextWidth(font, utf8)) / 2;
    int y = box.y + (box.h - (font->ascent + font->descent)) / 2 + font->ascent;
    Text(d, font, utf8, x, y, color);
    XftDrawSetClip(draw, nullptr);
}

}  // namespace kf::x11
