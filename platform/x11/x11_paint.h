// x11_paint.h - drawing on our X windows: the platform's colours, filled rectangles,
// bevelled push-button faces, and text through Xft.
#pragma once

#include <X11/Xft/Xft.h>

#include <string>
#include <unordered_map>

#include "platform/pm.h"
#include "platform/shared/colours.h"
#include "platform/x11/x11_connection.h"

namespace kf::x11 {

// The few colours of the platform's own controls (platform/shared/colours.h).
using kf::Shade;

class Painter {
public:
    explicit Painter(const Connection& c);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // A colour of the platform's palette (CLR_WHITE, CLR_BLACK, 0 to 15) as a pixel.
    unsigned long PixelOf(LONG color);
    unsigned long PixelOf(Shade shade);

    void Fill(Drawable d, const Box& box, unsigned long pixel);
    // A push button's face: the fill, a dark outline, and a raised (or, pressed,
    // sunken) bevel.
    void Bevel(Drawable d, const Box& box, bool pressed);
    // UTF-8 text centred in box, clipped to it.
    void CentredText(Drawable d, XftFont* font, const std::string& utf8, const Box& box, Shade color);
    // UTF-8 text with its baseline at (x, y).
    void Text(Drawable d, XftFont* font, const std::string& utf8, int x, int y, Shade color);
    int TextWidth(XftFont* font, const std::string& utf8);
    // A filled polygon with an outline.
    void Polygon(Drawable d, XPoint* points, int n, Shade fill, Shade outline);

    void Forget(Drawable d);  // the window is gone

private:
    XftDraw* DrawOn(Drawable d);
    XftColor* ColorOf(Shade shade);

    const Connection& c_;
    GC gc_;
    std::unordered_map<Drawable, XftDraw*> draws_;
    std::unordered_map<unsigned long, unsigned long> pixels_;  // 0xRRGGBB -> pixel
    std::unordered_map<int, XftColor> text_colors_;
    unsigned long Rgb(unsigned long rgb);
};

}  // namespace kf::x11
