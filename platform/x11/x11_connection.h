// x11_connection.h - the program's one connection to the X server: the display, the
// screen, the atoms it uses, and the coordinate change between X (origin top-left,
// y down) and the platform (origin bottom-left, y up).
#pragma once

#include <X11/Xlib.h>

#include "platform/pm.h"

namespace kf::x11 {

// Every atom the display uses, interned in one round trip.  The names are the
// members' names (kept in the same order as kAtomNames in x11_connection.cpp).
struct Atoms {
    Atom WM_PROTOCOLS, WM_DELETE_WINDOW, WM_STATE, UTF8_STRING;
    Atom _NET_WM_NAME, _NET_WM_ICON_NAME, _NET_WM_PID, _NET_WM_ICON, _NET_WM_WINDOW_TYPE,
        _NET_WM_WINDOW_TYPE_DIALOG, _NET_WM_WINDOW_TYPE_POPUP_MENU, _NET_WM_STATE, _NET_WM_STATE_MODAL, _NET_WM_STATE_ABOVE,
        _NET_WM_MOVERESIZE, _NET_ACTIVE_WINDOW, _MOTIF_WM_HINTS;
};

struct Connection {
    ::Display* dpy = nullptr;
    int screen = 0;
    ::Window root = None;
    Visual* visual = nullptr;
    Colormap colormap = None;
    int depth = 0;
    int width = 0;   // of the screen, pixels
    int height = 0;
    Atoms atoms{};

    // Platform y of the pixel row `row` of the screen, and back.
    LONG PlatformY(int row) const { return height - 1 - row; }
    int RowOf(LONG y) const { return height - 1 - static_cast<int>(y); }
};

// Opens the display named by $DISPLAY, installs the error handlers and interns the
// atoms.  Without a display it says so on standard error, shows how to run the pad
// under Xvfb, and ends the program with status 1.
Connection OpenConnection();

}  // namespace kf::x11
