// frame_face.cpp - see frame_face.h.
#include "platform/widgets/frame_face.h"

#include "platform/widgets/face.h"

namespace kf::widgets {

// Paints a window frame from filled rectangles, with lengths scaled by the painter's unit. The
// face fill covers the whole box, so the border must come before the controls, which paint over
// it.
void FrameBorder(Painter& p, const Box& whole) {
    const int u = p.Px(1);
    const uint32_t dark = RgbOf(Shade::Dark);
    p.Fill(whole, RgbOf(Shade::Face));
    p.Fill(Box{whole.x, whole.y, whole.w, u}, dark);
    p.Fill(Box{whole.x, whole.y + whole.h - u, whole.w, u}, dark);
    p.Fill(Box{whole.x, whole.y, u, whole.h}, dark);
    p.Fill(Box{whole.x + whole.w - u, whole.y, u, whole.h}, dark);
}

void FrameControl(Painter& p, const Font* font, core::Kind kind, const Box& b, const std::string& title) {
    const int u = p.Px(1);
    switch (kind) {
    case core::Kind::TitleBar:
        p.Fill(b, RgbOf(Shade::Highlight));
        CentredText(p, font, title, b, Shade::HighlightText);
        break;
    case core::Kind::SysMenu:
        Bevel(p, b, false);
        // Subtracting the truncated quarter twice keeps both margins equal: a width of 22 gives 5,
        // a bar of 12, and 5.
        p.Fill(Box{b.x + b.w / 4, b.y + b.h / 2 - u, b.w - 2 * (b.w / 4), 3 * u}, RgbOf(Shade::Dark));
        break;
    case core::Kind::MinMax:
        Bevel(p, b, false);
        // The mark ends 5 units above the box's bottom edge.
        p.Fill(Box{b.x + b.w / 2 - 2 * u, b.y + b.h - 8 * u, 4 * u, 3 * u}, RgbOf(Shade::Dark));
        break;
    default: break;
    }
}

}  // namespace kf::widgets
