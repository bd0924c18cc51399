// x11_window_at.h - which window lies under a point of the screen, of any client.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace kf::x11 {

// The deepest mapped window at the root coordinates, of any client: the root itself
// when nothing is mapped there.  *toplevel (when not null) receives ToplevelOf of it.
// A window that vanishes during the descent ends it at its parent.
::Window DeepestWindowAt(::Display* dpy, int root_x, int root_y, ::Window* toplevel);

// The client top-level of a window: the window itself or its nearest ancestor that
// carries WM_STATE (set by the window manager on the windows it manages).  Without
// one (an unmanaged or override-redirect window) the ancestor that is a child of the
// root.  None for the root and for a window that does not exist.
::Window ToplevelOf(::Display* dpy, ::Window window);

// Only the WM_STATE top-level: None when the window has none (yet: a window that has
// just been mapped is managed a moment later).
::Window ManagedToplevelOf(::Display* dpy, ::Window window);

// How a window lies in its top-level (ToplevelOf): the window and each of its ancestors
// below the top-level, each the child of the next, the last the child of the top-level;
// none when the window is its own top-level.  A window's place can change under a
// client that keeps it (it is reparented, or it is destroyed and another program's window
// gets its id): KeyRouteProbe (x11_key_route.h) tells whether the way still holds.
struct WayUp {
    ::Window window = None;
    ::Window top = None;   // None for the root and for a window that does not exist
    bool managed = false;  // the top-level carries WM_STATE
    std::vector<::Window> below_top;
};
WayUp WayUpOf(::Display* dpy, ::Window window);

}  // namespace kf::x11
