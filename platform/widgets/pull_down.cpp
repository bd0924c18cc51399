// pull_down.cpp - the pull-down's rows, place, painting and input.
#include "platform/widgets/pull_down.h"

#include <algorithm>

#include "platform/widgets/face.h"
#include "platform/widgets/look.h"

namespace kf::widgets {

// Turns items into rows, places and paints them, and maps events to outcomes. Layout stores one
// more top than there are items, so row i runs from tops_[i] to tops_[i + 1]; painting and hit
// testing both rely on this. Motion and arrow keys share highlighted_, so the keyboard continues
// from the row the pointer lit. Layout must come before placing or painting, with a painter that
// measures alike.
void PullDown::Layout(std::vector<PullDownItem> items, Painter& p, const Font* font) {
    items_ = std::move(items);
    font_ = font;
    const int line = font != nullptr ? font->ascent + font->descent : p.Px(look::kMenuLineH);
    int y = p.Px(look::kMenuEdge);
    width_ = p.Px(look::kMenuMinWidth);
    tops_.clear();
    for (const PullDownItem& item : items_) {
        tops_.push_back(y);
        // With Px one to one and a font line of 14, a text row is 14 + 2 * 4 = 22 high. A text, a
        // separator and a text then give tops 2, 24, 31 and 53, and a height of 55.
        y += item.separator ? p.Px(look::kMenuSeparatorH) : line + 2 * p.Px(look::kMenuPadY);
        width_ = std::max(width_, p.TextWidth(font, item.label) + 2 * p.Px(look::kMenuPadX));
    }
    tops_.push_back(y);
    height_ = y + p.Px(look::kMenuEdge);
    // An old index would point into the previous items.
    highlighted_ = -1;
}

void PullDown::Clear() {
    items_.clear();
    tops_.clear();
    width_ = height_ = 0;
    highlighted_ = -1;
}

Box PullDown::PlaceAt(int x, int y, int screen_w, int screen_h) const {
    // Slides left to fit: x 750 with width 100 on a screen of 800 gives 700. The outer max keeps
    // the left edge visible when the menu is wider than the screen.
    const int left = std::max(0, std::min(x, screen_w - width_));
    // Without room below, the menu flips to end at y: y 500 and height 200 on a screen of 600 give
    // a top of 300. If that would be negative it starts at 0.
    const int top = y + height_ <= screen_h ? y : std::max(0, y - height_);
    return Box{left, top, width_, height_};
}

int PullDown::ItemAt(int y) const {
    // Writing i + 1 on the left avoids an unsigned wrap when tops_ is empty after Clear. The
    // menu's top and bottom edges belong to no row and give -1.
    for (size_t i = 0; i + 1 < tops_.size(); ++i)
        if (y >= tops_[i] && y < tops_[i + 1]) return items_[i].separator ? -1 : static_cast<int>(i);
    return -1;
}

void PullDown::Paint(Painter& p) const {
    Bevel(p, Box{0, 0, width_, height_}, false);
    const int pad_x = p.Px(look::kMenuPadX), one = p.Px(1);
    for (size_t i = 0; i < items_.size(); ++i) {
        const PullDownItem& item = items_[i];
        const int top = tops_[i], h = tops_[i + 1] - tops_[i];
        if (item.separator) {
            const int x = p.Px(look::kMenuRuleInset), w = width_ - p.Px(2 * look::kMenuRuleInset);
            // Shadow above light makes a groove; in a row 7 high they take rows 2 and 3.
            p.Fill(Box{x, top + h / 2 - one, w, one}, RgbOf(Shade::Shadow));
            p.Fill(Box{x, top + h / 2, w, one}, RgbOf(Shade::Light));
            continue;
        }
        const bool lit = static_cast<int>(i) == highlighted_;
        if (lit)
            p.Fill(Box{p.Px(look::kMenuLitInset), top, width_ - p.Px(2 * look::kMenuLitInset), h},
                   RgbOf(Shade::Highlight));
        const uint32_t ink = RgbOf(lit ? Shade::HighlightText : Shade::Text);
        const int baseline = top + p.Px(look::kMenuPadY) + (font_ != nullptr ? font_->ascent : p.Px(look::kMenuAscent));
        p.Text(font_, item.label, pad_x, baseline, ink, nullptr);
        if (item.mnemonic >= 0 && font_ != nullptr) {
            // underline the mnemonic letter (one UTF-8 character)
            size_t end = static_cast<size_t>(item.mnemonic) + 1;
            while (end < item.label.size() && (static_cast<unsigned char>(item.label[end]) & 0xC0) == 0x80) ++end;
            // Both ends are measured as prefixes of the label from its start, so the underline
            // spans the advance of the marked character alone.
            const int x0 = pad_x + p.TextWidth(font_, item.label.substr(0, static_cast<size_t>(item.mnemonic)));
            const int x1 = pad_x + p.TextWidth(font_, item.label.substr(0, end));
            p.Fill(Box{x0, baseline + p.Px(look::kUnderlineGap), x1 - x0, one}, ink);
        }
    }
}

// Asks for a repaint only when the lit row changes, so motion within one row costs nothing.
PullDown::Outcome PullDown::Light(int index) {
    Outcome out;
    out.repaint = index != highlighted_;
    highlighted_ = index;
    return out;
}

// A press outside closes it, one inside does nothing; a release over a text item
// chooses it, wherever the press was; the pointer lights the item under it, and none
// once it has left.
PullDown::Outcome PullDown::Handle(const Event& ev) {
    switch (ev.kind) {
    case Event::Kind::Motion: return Light(Inside(ev.x, ev.y) ? ItemAt(ev.y) : -1);
    // The button is not looked at, so a press of any button outside closes the menu.
    case Event::Kind::Press: return Inside(ev.x, ev.y) ? Outcome{} : Outcome{Outcome::Act::Closed, 0, false};
    case Event::Kind::Release: {
        const int index = Inside(ev.x, ev.y) ? ItemAt(ev.y) : -1;
        // A release outside, on an edge or on a separator leaves the menu open.
        if (index < 0) return Outcome{};
        return Outcome{Outcome::Act::Chosen, items_[static_cast<size_t>(index)].id, false};
    }
    case Event::Kind::Key: {
        const MenuKeyResult key = MenuKey(items_, highlighted_, ev.keysym);
        switch (key.action) {
        case MenuKeyResult::Nothing: return Outcome{};
        case MenuKeyResult::Close: return Outcome{Outcome::Act::Closed, 0, false};
        case MenuKeyResult::Highlight: return Light(key.index);
        case MenuKeyResult::Choose:
            return Outcome{Outcome::Act::Chosen, items_[static_cast<size_t>(key.index)].id, false};
        }
        return Outcome{};
    }
    }
    return Outcome{};
}

}  // namespace kf::widgets
