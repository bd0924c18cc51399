// x11_window_manager.h - which window manager runs now, and where it keeps a window.
//
// Window managers come and go while the pad runs: `openbox --replace` hands over to
// another, a crash leaves none.  Nothing here is kept: every answer is asked of the
// server when it is needed.  A window manager that has gone leaves its properties on
// the root window behind (_NET_SUPPORTED, _NET_SUPPORTING_WM_CHECK), so they count only
// while the check window that it names is alive and names itself, as EWMH has it.
#pragma once

#include <X11/Xlib.h>

namespace kf::x11 {

struct WindowManagerNow {
    bool running = false;          // it owns the WM_Sn selection, or its EWMH check holds
    bool ewmh = false;             // its EWMH check holds: its root properties are its own
    bool active_window = false;    // it takes _NET_ACTIVE_WINDOW
    bool current_desktop = false;  // it takes _NET_CURRENT_DESKTOP
};

WindowManagerNow AskWindowManager(::Display* dpy);

// Whether a window is shown now, and if not, why.
enum class Shown {
    Yes,           // viewable
    Minimized,     // its top-level is iconic on the current desktop (or the manager has no desktops)
    OtherDesktop,  // its top-level is on another desktop
    Hidden,        // managed and not shown for another reason (shaded, for one)
    Withdrawn,     // not managed: unmapped by its program, or no window manager runs
    Gone,          // the window does not exist
};

struct Whereabouts {
    Shown shown = Shown::Gone;
    long desktop = -1;  // the desktop of its top-level (from 0), -1 when unknown or every desktop
};

Whereabouts WhereIs(::Display* dpy, ::Window window, const WindowManagerNow& wm);

// Whether the window manager may bring it back by activating it.
inline bool CanBeShown(Shown shown) {
    return shown == Shown::Minimized || shown == Shown::OtherDesktop || shown == Shown::Hidden;
}

// _NET_CURRENT_DESKTOP of the root window, -1 when it has none.
long CurrentDesktop(::Display* dpy);

}  // namespace kf::x11
