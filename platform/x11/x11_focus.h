// x11_focus.h - handing the keyboard focus to another client's window.
#pragma once

#include <X11/Xlib.h>

namespace kf::x11 {

// _NET_ACTIVE_WINDOW (source 2, the user's time) to the window's WM_STATE top-level
// when the window manager supports it, else XSetInputFocus on the window.  None does
// nothing; a window that vanished costs nothing.
void FocusWindow(::Display* dpy, ::Window window, ::Time user_time);

}  // namespace kf::x11
