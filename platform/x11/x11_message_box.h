// x11_message_box.h - a message box as a transient modal dialog: the caption as its
// title, an exclamation-mark icon, the text wrapped to the box, and an OK button.
// OK, Enter, Esc, the space bar and the window manager's close request dismiss it.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "platform/shared/wrap_text.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_fonts.h"
#include "platform/x11/x11_paint.h"

namespace kf::x11 {

using kf::WrapText;  // platform/shared/wrap_text.h

class BoxWindow {
public:
    // transient_for: the top-level the box belongs to, None for none; above: kept above
    // other windows (as the pad is).
    BoxWindow(const Connection& c, Painter& painter, Fonts& fonts, const std::string& caption,
              const std::string& text, ::Window transient_for, bool above);
    ~BoxWindow();
    BoxWindow(const BoxWindow&) = delete;
    BoxWindow& operator=(const BoxWindow&) = delete;

    ::Window Xid() const { return xid_; }
    // An event for the box's window; true when it dismisses the box.
    bool Handle(const XEvent& ev);

private:
    void Paint();
    void PaintIcon();
    int LineHeight() const;
    bool OnOk(int x, int y) const;

    const Connection& c_;
    Painter& painter_;
    XftFont* font_;
    std::vector<std::string> lines_;
    ::Window xid_ = None;
    bool gone_ = false;  // destroyed by another client
    int width_ = 0, height_ = 0;
    Box ok_{0, 0, 0, 0};
    bool pressed_ = false;  // mouse button 1 went down on OK
    bool over_ok_ = false;  // and the pointer is still over it
};

}  // namespace kf::x11
