// pull_down.h - the system menu's pull-down as a widget: its items laid out in rows, its
// place kept on the screen, its painting (the lit item, the separators, the mnemonic
// letters underlined), and what a press, a move, a release and a key do in it.  The
// display gives it a surface of its own (system_menu.h) and its events in the
// pull-down's coordinates, those outside it too (a press there closes it).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/widgets/event.h"
#include "platform/widgets/menu_items.h"
#include "platform/widgets/painter.h"

namespace kf::widgets {

class PullDown {
public:
    // What an event did.
    struct Outcome {
        enum class Act : uint8_t { Nothing, Chosen, Closed } act = Act::Nothing;
        USHORT id = 0;         // Chosen: the item's id
        bool repaint = false;  // the lit item changed
    };

    // Lays the items out in the font (null: none to be had) as the painter measures:
    // each text item a line with its blanks, each separator a short row, as wide as the
    // widest label with its blanks (and never narrower than the minimum).  Nothing is lit.
    void Layout(std::vector<PullDownItem> items, Painter& measure, const Font* font);
    bool Empty() const { return items_.empty(); }
    void Clear();
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Where it opens for a point on a screen of screen_w x screen_h (its top-left
    // corner at the point, y down): moved left as far as it must to fit, and above the
    // point when there is no room below it.
    Box PlaceAt(int x, int y, int screen_w, int screen_h) const;

    void Paint(Painter& painter) const;
    Outcome Handle(const Event& ev);

    // The item under a row, -1 for none (a separator, or outside).
    int ItemAt(int y) const;
    int Highlighted() const { return highlighted_; }

private:
    bool Inside(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
    Outcome Light(int index);

    std::vector<PullDownItem> items_;
    std::vector<int> tops_;  // top row of each item, and the bottom of the last at the end
    const Font* font_ = nullptr;
    int width_ = 0, height_ = 0;
    int highlighted_ = -1;
};

}  // namespace kf::widgets
