// x11_paint.h - drawing on our X windows: the X11 display's painter of the widgets
// (platform/widgets/painter.h), rectangles through the core protocol and text through
// Xft, in the server's pixels (the pad's at the desktop's scale); and what its painters
// share, the paint kit: the graphics context, Xft's drawing of each window, and the
// colours as the screen's pixels.
#pragma once

#include <X11/Xft/Xft.h>

#include <string>
#include <unordered_map>

#include "platform/pm.h"
#include "platform/widgets/look.h"
#include "platform/widgets/painter.h"
#include "platform/x11/x11_connection.h"

namespace kf::x11 {

using widgets::Shade;

class PaintKit {
public:
    explicit PaintKit(const Connection& c);
    ~PaintKit();
    PaintKit(const PaintKit&) = delete;
    PaintKit& operator=(const PaintKit&) = delete;

    // A colour (0xRRGGBB, a palette index, a shade) as a pixel of the screen.
    unsigned long PixelOfRgb(uint32_t rgb);
    unsigned long PixelOf(LONG color) { return PixelOfRgb(widgets::RgbOf(color)); }
    unsigned long PixelOf(Shade shade) { return PixelOfRgb(widgets::RgbOf(shade)); }

    GC Gc() const { return gc_; }
    XftDraw* DrawOn(Drawable d);
    XftColor* TextColour(uint32_t rgb);
    void Forget(Drawable d);  // the window is gone

private:
    const Connection& c_;
    GC gc_;
    std::unordered_map<Drawable, XftDraw*> draws_;
    std::unordered_map<uint32_t, unsigned long> pixels_;  // 0xRRGGBB -> pixel
    std::unordered_map<uint32_t, XftColor> text_colours_;
};

// A painter of one X window (or pixmap); made with None it only measures.
class XPainter final : public widgets::Painter {
public:
    XPainter(const Connection& c, PaintKit& kit, Drawable d) : c_(c), kit_(kit), d_(d) {}

    int Px(int pad_pixels) const override { return c_.Px(pad_pixels); }
    int TextWidth(const widgets::Font* font, const std::string& utf8) override;
    void Fill(const widgets::Box& box, uint32_t rgb) override;
    void Text(const widgets::Font* font, const std::string& utf8, int x, int baseline, uint32_t rgb,
              const widgets::Box* clip) override;
    void Triangle(const widgets::Box& box, uint32_t fill, uint32_t outline) override;

private:
    const Connection& c_;
    PaintKit& kit_;
    Drawable d_;
};

}  // namespace kf::x11
