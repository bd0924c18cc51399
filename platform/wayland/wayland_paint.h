// wayland_paint.h - drawing on a canvas with cairo: the Wayland display's painter of the
// widgets (platform/widgets/painter.h), in logical pixels, which the canvas's scale
// turns into the buffer's.  Every line is a filled rectangle of whole logical pixels,
// so that it stays sharp at any buffer scale.
#pragma once

#include <cairo.h>

#include <string>

#include "platform/pm.h"
#include "platform/wayland/wayland_fonts.h"
#include "platform/widgets/look.h"
#include "platform/widgets/painter.h"

namespace kf::wayland {

using widgets::Box;  // logical pixels: top-left corner, y down
using widgets::Shade;

// A painter of a canvas's cairo context; made with null it only measures.
class CairoPainter final : public widgets::Painter {
public:
    CairoPainter(cairo_t* cr, Fonts& fonts) : cr_(cr), fonts_(fonts) {}

    int Px(int pad_pixels) const override { return pad_pixels; }
    int TextWidth(const widgets::Font* font, const std::string& utf8) override { return fonts_.TextWidth(font, utf8); }
    void Fill(const Box& box, uint32_t rgb) override;
    void Text(const widgets::Font* font, const std::string& utf8, int x, int baseline, uint32_t rgb,
              const Box* clip) override;
    void Triangle(const Box& box, uint32_t fill, uint32_t outline) override;

private:
    cairo_t* cr_;
    Fonts& fonts_;
};

}  // namespace kf::wayland
