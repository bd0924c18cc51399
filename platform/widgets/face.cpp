// face.cpp - bevels, centred text and push buttons.
#include "platform/widgets/face.h"

namespace kf::widgets {

// The outline and the bevel are one and two pixels of the pad wide: rings of one unit
// of the painter each.  A face too small for them keeps its fill alone.
void Bevel(Painter& p, const Box& b, bool pressed) {
    p.Fill(b, RgbOf(Shade::Face));
    const int outline = p.Px(look::kOutline), bevel = p.Px(look::kBevel);
    if (b.w < 2 * outline + bevel || b.h < 2 * outline + bevel) return;
    const int right = b.x + b.w - 1, bottom = b.y + b.h - 1;
    auto row = [&](Shade shade, int x, int y, int w) { p.Fill(Box{x, y, w, 1}, RgbOf(shade)); };
    auto column = [&](Shade shade, int x, int y, int h) { p.Fill(Box{x, y, 1, h}, RgbOf(shade)); };
    for (int i = 0; i < outline && b.w - 1 - 2 * i > 0 && b.h - 1 - 2 * i > 0; ++i) {
        row(Shade::Dark, b.x + i, b.y + i, b.w - 2 * i);
        row(Shade::Dark, b.x + i, bottom - i, b.w - 2 * i);
        column(Shade::Dark, b.x + i, b.y + i, b.h - 2 * i);
        column(Shade::Dark, right - i, b.y + i, b.h - 2 * i);
    }
    // the bottom and right lines last: the corners where the two meet are theirs
    const Shade top_left = pressed ? Shade::Shadow : Shade::Light;
    const Shade bottom_right = pressed ? Shade::Light : Shade::Shadow;
    for (int i = outline; i < outline + bevel && b.w > 2 * i + 1 && b.h > 2 * i + 1; ++i) {
        row(top_left, b.x + i, b.y + i, b.w - 2 * i);
        column(top_left, b.x + i, b.y + i, b.h - 2 * i);
        row(bottom_right, b.x + i, bottom - i, b.w - 2 * i);
        column(bottom_right, right - i, b.y + i, b.h - 2 * i);
    }
}

void CentredText(Painter& p, const Font* font, const std::string& utf8, const Box& box, Shade color) {
    if (font == nullptr || utf8.empty() || box.w <= 0 || box.h <= 0) return;
    const int x = box.x + (box.w - p.TextWidth(font, utf8)) / 2;
    const int baseline = box.y + (box.h - (font->ascent + font->descent)) / 2 + font->ascent;
    p.Text(font, utf8, x, baseline, RgbOf(color), &box);
}

void ButtonFace(Painter& p, const Box& b, const Font* font, const std::string& label, bool pressed) {
    Bevel(p, b, pressed);
    const int inset = p.Px(look::kLabelInset), shift = p.Px(look::kPressedShift);
    Box inside{b.x + inset, b.y + inset, b.w - 2 * inset, b.h - 2 * inset};
    if (pressed) {
        inside.x += shift;
        inside.y += shift;
    }
    CentredText(p, font, label, inside, Shade::Text);
}

}  // namespace kf::widgets
