// x11_menu.h - the surface of the system menu's pull-down (platform/widgets/pull_down.h):
// an override-redirect popup of the display's own, since X11 has no frame control for
// it.  It holds the pointer and the keyboard while it is up, and the focus, which goes
// back where it was when it goes.
#pragma once

#include <X11/Xlib.h>

#include "platform/widgets/pull_down.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_paint.h"

namespace kf::x11 {

class MenuPopup {
public:
    MenuPopup(const Connection& c, PaintKit& kit) : c_(c), kit_(kit) {}
    ~MenuPopup() { Hide(); }
    MenuPopup(const MenuPopup&) = delete;
    MenuPopup& operator=(const MenuPopup&) = delete;

    // Shows it at its place on the screen with the pointer and the keyboard grabbed;
    // false (and nothing shown) when the grab is refused.
    bool Show(const Box& place);
    void Hide();
    bool IsUp() const { return xid_ != None; }
    ::Window Xid() const { return xid_; }
    void Paint(const widgets::PullDown& widget);

private:
    void SetWindowType(::Window xid);

    const Connection& c_;
    PaintKit& kit_;
    ::Window xid_ = None;
    ::Window focus_before_ = None;  // the focus when the menu opened
};

}  // namespace kf::x11
