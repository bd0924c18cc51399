// x11_toplevel.h - what the window manager reads from our top-level windows (frames and
// message boxes): WM_CLASS, the title, the process, the protocols, the window type.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "platform/x11/x11_connection.h"

namespace kf::x11 {

// WM_CLASS ("keyflick", "Keyflick"), WM_CLIENT_MACHINE, _NET_WM_PID, WM_PROTOCOLS
// with WM_DELETE_WINDOW, and WM_HINTS with the given input hint.
void SetClientProperties(const Connection& c, ::Window xid, bool takes_input);
// WM_NAME and WM_ICON_NAME (as the locale-free ICCCM text) and _NET_WM_NAME,
// _NET_WM_ICON_NAME (UTF-8).
void SetTitleProperties(const Connection& c, ::Window xid, const std::string& utf8);
void SetAtomsProperty(const Connection& c, ::Window xid, Atom property, const std::vector<Atom>& atoms);
// WM_NORMAL_HINTS: the program's size; fixed when `fixed`.
void SetSizeProperties(const Connection& c, ::Window xid, int w, int h, bool fixed);

}  // namespace kf::x11
