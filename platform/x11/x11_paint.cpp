// x11_paint.cpp - rectangles, triangles and text on X windows, and the colours.
#include "platform/x11/x11_paint.h"

#include "platform/x11/x11_fonts.h"

namespace kf::x11 {

// Draws filled rectangles, triangles and Xft text on an X drawable, and keeps what those calls
// reuse. XPainter holds only references and its drawable; the graphics context, the Xft draws and
// the colours live in PaintKit, made on first use and looked up afterwards. The context is shared,
// so Fill and Triangle set its foreground before they draw. A drawable that goes away has to be
// passed to Forget, or its XftDraw stays in the map under that id.
PaintKit::PaintKit(const Connection& c) : c_(c), gc_(XCreateGC(c.dpy, c.root, 0, nullptr)) {}

PaintKit::~PaintKit() {
    // Everything here is released through c_.dpy, so the connection must still be open when the
    // kit is destroyed.
    for (auto& entry : draws_) XftDrawDestroy(entry.second);
    for (auto& entry : text_colours_) XftColorFree(c_.dpy, c_.visual, c_.colormap, &entry.second);
    XFreeGC(c_.dpy, gc_);
}

unsigned long PaintKit::PixelOfRgb(uint32_t rgb) {
    auto it = pixels_.find(rgb);
    if (it != pixels_.end()) return it->second;
    XColor color{};
    // X channels have 16 bits: times 0x101 repeats the byte, so 0x80 becomes 0x8080 and 0xFF the
    // full 0xFFFF.
    color.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101);
    color.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101);
    color.blue = static_cast<unsigned short>((rgb & 0xFF) * 0x101);
    color.flags = DoRed | DoGreen | DoBlue;
    // A colour that cannot be allocated becomes black, and that answer is cached too, so it is not
    // asked for again.
    unsigned long pixel = XAllocColor(c_.dpy, c_.colormap, &color) ? color.pixel : BlackPixel(c_.dpy, c_.screen);
    pixels_.emplace(rgb, pixel);
    return pixel;
}

XftDraw* PaintKit::DrawOn(Drawable d) {
    auto it = draws_.find(d);
    if (it != draws_.end()) return it->second;
    XftDraw* draw = XftDrawCreate(c_.dpy, d, c_.visual, c_.colormap);
    draws_.emplace(d, draw);
    return draw;
}

void PaintKit::Forget(Drawable d) {
    auto it = draws_.find(d);
    if (it == draws_.end()) return;
    XftDrawDestroy(it->second);
    draws_.erase(it);
}

XftColor* PaintKit::TextColour(uint32_t rgb) {
    auto it = text_colours_.find(rgb);
    if (it != text_colours_.end()) return &it->second;
    XRenderColor rc{static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101),
                    static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101),
                    static_cast<unsigned short>((rgb & 0xFF) * 0x101), 0xFFFF};
    XftColor color{};
    XftColorAllocValue(c_.dpy, c_.visual, c_.colormap, &rc, &color);
    // The pointer leads into the map: an unordered_map keeps its elements in place when it grows,
    // so it holds until the kit is destroyed.
    return &text_colours_.emplace(rgb, color).first->second;
}

int XPainter::TextWidth(const widgets::Font* font, const std::string& utf8) {
    XftFont* xft = Fonts::XftOf(font);
    if (xft == nullptr || utf8.empty()) return 0;
    XGlyphInfo extents{};
    XftTextExtentsUtf8(c_.dpy, xft, reinterpret_cast<const FcChar8*>(utf8.data()), static_cast<int>(utf8.size()),
                       &extents);
    // The advance, not the width of the ink, so trailing spaces count.
    return extents.xOff;
}

void XPainter::Fill(const widgets::Box& box, uint32_t rgb) {
    // A negative size cast to unsigned would become a huge rectangle.
    if (box.w <= 0 || box.h <= 0) return;
    XSetForeground(c_.dpy, kit_.Gc(), kit_.PixelOfRgb(rgb));
    XFillRectangle(c_.dpy, d_, kit_.Gc(), box.x, box.y, static_cast<unsigned>(box.w), static_cast<unsigned>(box.h));
}

void XPainter::Text(const widgets::Font* font, const std::string& utf8, int x, int baseline, uint32_t rgb,
                    const widgets::Box* clip) {
    XftFont* xft = Fonts::XftOf(font);
    if (xft == nullptr || utf8.empty()) return;
    XftDraw* draw = kit_.DrawOn(d_);
    if (clip != nullptr) {
        XRectangle r{static_cast<short>(clip->x), static_cast<short>(clip->y), static_cast<unsigned short>(clip->w),
                     static_cast<unsigned short>(clip->h)};
        XftDrawSetClipRectangles(draw, 0, 0, &r, 1);
    }
    XftDrawStringUtf8(draw, kit_.TextColour(rgb), xft, x, baseline, reinterpret_cast<const FcChar8*>(utf8.data()),
                      static_cast<int>(utf8.size()));
    // The XftDraw is shared by later calls on this drawable, so a clip left on it would cut their
    // text as well.
    if (clip != nullptr) XftDrawSetClip(draw, nullptr);
}

// Through the centres of the corner pixels, as X draws thin lines.
void XPainter::Triangle(const widgets::Box& b, uint32_t fill, uint32_t outline) {
    if (b.w <= 0 || b.h <= 0) return;
    // The box's last column and row are x + w - 1 and y + h - 1: a box at 10,20 of 9 by 5 gives
    // the apex 14,20 and the base from 18,24 to 10,24.
    XPoint corners[] = {{static_cast<short>(b.x + b.w / 2), static_cast<short>(b.y)},
                        {static_cast<short>(b.x + b.w - 1), static_cast<short>(b.y + b.h - 1)},
                        {static_cast<short>(b.x), static_cast<short>(b.y + b.h - 1)}};
    XSetForeground(c_.dpy, kit_.Gc(), kit_.PixelOfRgb(fill));
    XFillPolygon(c_.dpy, d_, kit_.Gc(), corners, 3, Convex, CoordModeOrigin);
    XSetForeground(c_.dpy, kit_.Gc(), kit_.PixelOfRgb(outline));
    XDrawLines(c_.dpy, d_, kit_.Gc(), corners, 3, CoordModeOrigin);
    // Three points give XDrawLines only two sides; this one closes the outline.
    XDrawLine(c_.dpy, d_, kit_.Gc(), corners[2].x, corners[2].y, corners[0].x, corners[0].y);
}

}  // namespace kf::x11
