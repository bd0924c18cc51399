// x11_message_box.h - the surface of a message box (platform/widgets/message_box.h): a
// transient modal dialog, the caption as its title, which the window manager
// decorates; X's events on it turned into the box's.  OK, Enter, Esc, the space bar and
// the window manager's close request dismiss it.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "platform/widgets/message_box.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_fonts.h"
#include "platform/x11/x11_paint.h"

namespace kf::x11 {

class BoxWindow {
public:
    // transient_for: the top-level the box belongs to, None for none; above: kept above
    // other windows (as the pad is).
    BoxWindow(const Connection& c, PaintKit& kit, Fonts& fonts, const std::string& caption, const std::string& text,
              ::Window transient_for, bool above);
    ~BoxWindow();
    BoxWindow(const BoxWindow&) = delete;
    BoxWindow& operator=(const BoxWindow&) = delete;

    ::Window Xid() const { return xid_; }
    // An event for the box's window; true when it dismisses the box.
    bool Handle(const XEvent& ev);

private:
    bool Take(const widgets::Event& ev);
    void Paint();

    const Connection& c_;
    PaintKit& kit_;
    XPainter measure_;
    widgets::MessageBox box_;
    ::Window xid_ = None;
    bool gone_ = false;  // destroyed by another client
};

}  // namespace kf::x11
