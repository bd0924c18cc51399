// x11_notices.h - what the user is told when a press types nothing, or stops short: a
// beep and one line on standard error that names the cause and what to do, once for
// each cause while it lasts.
//
// The line goes to standard error and not into a message box: a box would take the
// keyboard focus from the window that the pad types into.
#pragma once

#include <X11/Xlib.h>

namespace kf::x11 {

enum class Cause : unsigned {
    KeyboardGrabbed,  // another client holds the keyboard: XTest keys would go to it
    TargetHidden,     // the target is not shown (minimized, on another desktop, unmapped)
    KeycodesHeld,     // other clients (pads) hold every spare keycode
    NoSpareKeycode,   // the keymap has no spare keycode at all
    KeymapRefused,    // the server did not take the keymap change
};

class Notices {
public:
    explicit Notices(::Display* dpy) : dpy_(dpy) {}

    // The beep and the line (which ends with a newline), every time.
    void Say(const char* line);
    // The same, unless the cause has been told since it last went away.
    void Tell(Cause cause, const char* line);
    // The cause has gone: the next time it comes it is told again.
    void Clear(Cause cause);

private:
    ::Display* dpy_;
    unsigned told_ = 0;  // one bit a cause
};

}  // namespace kf::x11
