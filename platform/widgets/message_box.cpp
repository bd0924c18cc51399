// message_box.cpp - the box's layout, painting and input.
#include "platform/widgets/message_box.h"

#include <algorithm>

#include "platform/widgets/face.h"
#include "platform/widgets/look.h"
#include "platform/widgets/wrap_text.h"

namespace kf::widgets {

using namespace look;

// Wraps the text and fixes all sizes once, then paints and answers input from the stored layout.
// Paint therefore needs a painter that measures like the one given here, and the font, kept as a
// bare pointer, must outlive the box. Handle changes only pressed_ and over_ok_, which Paint reads
// through Pressed; the caller acts on the repaint and dismissal that it returns.
MessageBox::MessageBox(Painter& p, const Font* font, std::string caption, const std::string& text, int screen_w,
                       bool own_frame)
    : font_(font), caption_(std::move(caption)), own_frame_(own_frame) {
    // The minimum wins over a narrow screen. With Px one to one, a screen of 500 allows 380, while
    // one of 200 leaves 80, which is raised to 160.
    const int max_w = std::max(p.Px(kBoxMinTextW), std::min(p.Px(kBoxMaxTextW), screen_w - p.Px(kBoxScreenRoom)));
    lines_ = WrapText(text, max_w, [&](const std::string& s) { return p.TextWidth(font_, s); });
    const int margin = p.Px(kBoxMargin), icon = p.Px(kBoxIcon), gap = p.Px(kBoxGap);
    // Grows to the widest need. With Px one to one, a caption 200 wide asks for 200 + 20 - 32 - 12
    // = 176, because the icon and gap already lie under the strip.
    int text_w = p.Px(kBoxMinTextW);
    // the caption in its strip, with its blank, fits above the icon and the text
    if (own_frame_) text_w = std::max(text_w, p.TextWidth(font_, caption_) + p.Px(kBoxCaptionRoom) - icon - gap);
    for (const std::string& line : lines_) text_w = std::max(text_w, p.TextWidth(font_, line));
    const int text_h = static_cast<int>(lines_.size()) * LineHeight(p);
    top_ = own_frame_ ? p.Px(kBoxCaptionH) : 0;
    width_ = margin + icon + gap + text_w + margin;
    // The taller of icon and text counts, so a single line still leaves room for the icon above
    // the button.
    height_ = top_ + margin + std::max(icon, text_h) + gap + p.Px(kOkH) + margin;
    ok_ = Box{(width_ - p.Px(kOkW)) / 2, height_ - margin - p.Px(kOkH), p.Px(kOkW), p.Px(kOkH)};
}

int MessageBox::LineHeight(Painter& p) const {
    return font_ != nullptr ? font_->ascent + font_->descent + p.Px(kBoxLineGap) : p.Px(kBoxLineH);
}

// A yellow warning triangle with a black exclamation mark.
void MessageBox::PaintIcon(Painter& p) const {
    const int x = p.Px(kBoxMargin), y = top_ + p.Px(kBoxMargin), icon = p.Px(kBoxIcon), mid = x + icon / 2;
    p.Triangle(Box{x, y, icon, icon - p.Px(2) + 1}, RgbOf(Shade::Warning), RgbOf(Shade::Dark));
    const uint32_t ink = RgbOf(Shade::Dark);
    p.Fill(Box{mid - p.Px(2), y + p.Px(9), p.Px(4), p.Px(12)}, ink);
    p.Fill(Box{mid - p.Px(2), y + p.Px(24), p.Px(4), p.Px(4)}, ink);
}

void MessageBox::Paint(Painter& p) const {
    const Box whole{0, 0, width_, height_};
    if (own_frame_) {
        Bevel(p, whole, false);
        // the strip covers the bevel's inner ring, and leaves the outline and the outer one
        const int edge = p.Px(kOutline + kBevel - 1);
        const Box strip{edge, edge, width_ - 2 * edge, top_ - edge};
        p.Fill(strip, RgbOf(Shade::Highlight));
        CentredText(p, font_, caption_, strip, Shade::HighlightText);
    } else {
        p.Fill(whole, RgbOf(Shade::Face));
    }
    PaintIcon(p);
    const int x = p.Px(kBoxMargin + kBoxIcon + kBoxGap);
    // Text is placed by its baseline, so the first line starts an ascent below the margin.
    int y = top_ + p.Px(kBoxMargin) + (font_ != nullptr ? font_->ascent : p.Px(kBoxAscent));
    for (const std::string& line : lines_) {
        p.Text(font_, line, x, y, RgbOf(Shade::Text), nullptr);
        y += LineHeight(p);
    }
    const bool down = Pressed();
    Bevel(p, ok_, down);
    // A copy is shifted, so the button's hit area stays put while its label moves.
    Box label = ok_;
    if (down) {
        label.x += p.Px(kPressedShift);
        label.y += p.Px(kPressedShift);
    }
    CentredText(p, font_, "OK", label, Shade::Text);
}

MessageBox::Outcome MessageBox::Handle(const Event& ev) {
    switch (ev.kind) {
    case Event::Kind::Press:
        if (ev.button != 1) return Outcome{};
        // A press elsewhere clears both flags, so a later release over OK does not dismiss the
        // box.
        pressed_ = over_ok_ = ok_.Contains(ev.x, ev.y);
        return Outcome{false, pressed_};
    case Event::Kind::Motion:
        // While the button is held, only crossing its edge changes the look, so other motion asks
        // for no repaint.
        if (!pressed_ || over_ok_ == ok_.Contains(ev.x, ev.y)) return Outcome{};
        over_ok_ = !over_ok_;
        return Outcome{false, true};
    case Event::Kind::Release: {
        if (ev.button != 1 || !pressed_) return Outcome{};
        // Tested at the release point itself rather than taken from over_ok_, which holds only
        // what the last press or motion saw.
        const bool chosen = ok_.Contains(ev.x, ev.y);
        pressed_ = over_ok_ = false;
        return Outcome{chosen, true};
    }
    case Event::Kind::Key: {
        constexpr uint32_t kReturn = 0xFF0D, kKeypadEnter = 0xFF8D, kEscape = 0xFF1B, kSpace = 0x20;
        const uint32_t k = ev.keysym;
        return Outcome{k == kReturn || k == kKeypadEnter || k == kEscape || k == kSpace, false};
    }
    }
    return Outcome{};
}

}  // namespace kf::widgets
