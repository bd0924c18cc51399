// x11_connection.h - the program's one connection to the X server: the display, the
// screen, the atoms it uses, the desktop's scale, and the coordinate change between X
// (the server's pixels, origin top-left, y down) and the platform (the pad's pixels,
// which the scale multiplies, origin bottom-left, y up).
#pragma once

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>

#include "platform/pm.h"
#include "platform/widgets/geometry.h"

namespace kf::x11 {

// Every atom the display uses, interned in one round trip.  The names are the
// members' names (kept in the same order as kAtomNames in x11_connection.cpp).
struct Atoms {
    Atom WM_PROTOCOLS, WM_DELETE_WINDOW, WM_STATE, UTF8_STRING;
    Atom _NET_WM_NAME, _NET_WM_ICON_NAME, _NET_WM_PID, _NET_WM_ICON, _NET_WM_WINDOW_TYPE, _NET_WM_WINDOW_TYPE_DIALOG,
        _NET_WM_WINDOW_TYPE_POPUP_MENU, _NET_WM_STATE, _NET_WM_STATE_MODAL, _NET_WM_STATE_ABOVE, _NET_WM_MOVERESIZE,
        _NET_ACTIVE_WINDOW, _MOTIF_WM_HINTS;
};

// A rectangle as X has it: the top-left corner, y down, and the size.
using widgets::Box;

struct Connection {
    ::Display* dpy = nullptr;
    int screen = 0;
    ::Window root = None;
    Visual* visual = nullptr;
    Colormap colormap = None;
    int depth = 0;
    int width = 0;  // of the screen, the server's pixels
    int height = 0;
    double scale = 1;  // the server's pixels per pixel of the pad (x11_scale.h)
    Atoms atoms{};

    // A length or an edge of the pad in the server's pixels, and back.  (The scale is
    // at least 1, so Logical(Px(n)) is n again.)
    int Px(LONG n) const { return static_cast<int>(std::lround(static_cast<double>(n) * scale)); }
    LONG Logical(int px) const { return std::lround(px / scale); }
    // A rectangle of the pad in the server's pixels, edge by edge, and back.
    Box PxBox(const Box& b) const {
        int x = Px(b.x), y = Px(b.y);
        return Box{x, y, Px(b.x + b.w) - x, Px(b.y + b.h) - y};
    }
    Box LogicalBox(const Box& b) const {
        int x = static_cast<int>(Logical(b.x)), y = static_cast<int>(Logical(b.y));
        return Box{x, y, static_cast<int>(Logical(b.x + b.w)) - x, static_cast<int>(Logical(b.y + b.h)) - y};
    }
    // The screen in the pad's pixels.
    LONG LogicalWidth() const { return static_cast<LONG>(std::floor(width / scale)); }
    LONG LogicalHeight() const { return static_cast<LONG>(std::floor(height / scale)); }
    // The pad's pixel that holds a pixel of the screen (a pointer's position), as
    // platform x and y (origin bottom-left, y up); the last pixels of a screen that the
    // scale does not divide belong to the pad's last.  And back: the first pixel of the
    // screen that the pad's pixel holds.
    LONG PlatformX(int column) const { return std::min(LogicalWidth() - 1, PadPixelAt(column)); }
    LONG PlatformY(int row) const { return Flip().PointY(std::min(LogicalHeight() - 1, PadPixelAt(row))); }
    int ColumnOf(LONG x) const { return ScreenPixelAt(x); }
    int RowOf(LONG y) const { return ScreenPixelAt(Flip().RowOf(y)); }
    // The screen's flip between y up and y down, in the pad's pixels.
    widgets::YFlip Flip() const { return widgets::YFlip{LogicalHeight()}; }

private:
    LONG PadPixelAt(int px) const { return static_cast<LONG>(std::floor(px / scale)); }
    int ScreenPixelAt(LONG n) const { return static_cast<int>(std::ceil(static_cast<double>(n) * scale)); }
};

// Opens the display named by $DISPLAY, installs the error handlers, interns the atoms
// and reads the desktop's scale.  Without a display it says so on standard error, shows how to run the pad
// under Xvfb, and ends the program with status 1.
Connection OpenConnection();

}  // namespace kf::x11
