// x11_menu.h - the system menu's pull-down: an override-redirect popup of the display's
// own (X11 has no frame control for it), opened by a right click on the pad.  It
// holds the pointer and the keyboard while open: a click outside or Esc closes it,
// the arrow keys and a mnemonic letter choose as well as the mouse.
#pragma once

#include "platform/core/window_info.h"

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "platform/shared/code_page.h"
#include "platform/shared/menu_items.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_fonts.h"
#include "platform/x11/x11_paint.h"

namespace kf::x11 {

// The items of a system pull-down that X11 can carry out (platform/shared/menu_items.h).
using kf::PullDownItem;
using kf::PullDownItems;

class PullDown {
public:
    PullDown(const Connection& c, Painter& painter, Fonts& fonts);
    ~PullDown();
    PullDown(const PullDown&) = delete;
    PullDown& operator=(const PullDown&) = delete;

    // Opens at the root point with the pointer and keyboard grabbed; false (and
    // closed) when there is nothing to show or the grab is refused.
    bool Open(std::vector<PullDownItem> items, int x_root, int y_root);
    void Close();
    bool IsOpen() const { return xid_ != None; }
    ::Window Xid() const { return xid_; }

    enum class Result { Nothing, Chosen, Closed };
    // An event for the pull-down's window; Chosen puts the item's id in *id.
    Result Handle(const XEvent& ev, USHORT* id);

private:
    void SetWindowType(::Window xid);
    int ItemAt(int y) const;  // index of the item under window row y, -1 for none
    void Paint();
    void Highlight(int index);

    const Connection& c_;
    Painter& painter_;
    Fonts& fonts_;
    XftFont* font_ = nullptr;  // opened at the first Open
    std::vector<PullDownItem> items_;
    std::vector<int> tops_;  // top row of each item, and the bottom of the last at the end
    ::Window xid_ = None;
    ::Window focus_before_ = None;  // the focus when the menu opened
    int width_ = 0;
    int highlighted_ = -1;
};

}  // namespace kf::x11
