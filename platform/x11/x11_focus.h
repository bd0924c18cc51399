// x11_focus.h - handing the keyboard focus to another client's window, and bringing
// back a window that the window manager has hidden.
//
// Both ask which window manager runs at the moment of the call (x11_window_manager.h):
// one that takes _NET_ACTIVE_WINDOW is asked to activate the window's top-level (source
// 2, a pager: on the user's direct request, with the user's time); without one, or with
// one that does not, the pad sets the input focus itself (XSetInputFocus on the window).
#pragma once

#include <X11/Xlib.h>

namespace kf::x11 {

// The focus hand-off.  A window that is not shown (minimized, on another desktop) is
// left as it is: handing the focus never restores a window nor switches desktops.  None
// does nothing; a window that vanished costs nothing.
void FocusWindow(::Display* dpy, ::Window window, ::Time user_time);

// Brings back a window that the window manager hides, and gives it the focus: first its
// desktop becomes the current one (_NET_CURRENT_DESKTOP, where the manager takes it),
// then the manager is asked to activate it, which restores a minimized window.
void ActivateWindow(::Display* dpy, ::Window window, ::Time user_time);

// Whether the keyboard focus is in the window's top-level (or in the window itself).
bool HasFocus(::Display* dpy, ::Window window);

}  // namespace kf::x11
