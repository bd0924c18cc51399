#include "platform/x11/x11_window_at.h"

#include "platform/x11/x11_errors.h"

#include <X11/Xatom.h>

namespace kf::x11 {

namespace {

// True when the window carries WM_STATE: a top-level that the window manager manages.
// A window that vanished has none.
bool HasWmState(::Display* dpy, ::Window window) {
    const Atom wm_state = XInternAtom(dpy, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(dpy, window, wm_state, 0, 0, False, AnyPropertyType, &type, &format, &items, &after, &data);
    if (data) XFree(data);
    return status == Success && type != None;
}

// The parent of a window, or None when it has none or does not exist.
::Window ParentOf(::Display* dpy, ::Window window, ::Window* root) {
    ::Window parent = None;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, window, root, &parent, &children, &count)) return None;
    if (children) XFree(children);
    return parent;
}

}  // namespace

::Window DeepestWindowAt(::Display* dpy, int root_x, int root_y, ::Window* toplevel) {
    InstallErrorHandlers();  // a vanished window must not end the program
    ErrorTrap trap(dpy);
    const ::Window root = DefaultRootWindow(dpy);
    ::Window deepest = root;
    ::Window top = None, root_child = None;
    for (;;) {
        int x = 0, y = 0;
        ::Window child = None;
        if (!XTranslateCoordinates(dpy, root, deepest, root_x, root_y, &x, &y, &child) || child == None) break;
        deepest = child;
        if (root_child == None) root_child = child;
        if (top == None && HasWmState(dpy, child)) top = child;
    }
    if (toplevel) *toplevel = top != None ? top : root_child;
    return deepest;
}

namespace {

struct Toplevels {
    ::Window managed = None;     // the nearest ancestor-or-self with WM_STATE
    ::Window below_root = None;  // the ancestor-or-self that is a child of the root
};

// Walks up from the window to the first one that carries WM_STATE, else to the child of
// the root; *passed (when not null) receives the windows below the one found.
Toplevels ToplevelsOf(::Display* dpy, ::Window window, std::vector<::Window>* passed) {
    InstallErrorHandlers();  // a vanished window must not end the program
    ErrorTrap trap(dpy);
    Toplevels found;
    ::Window root = None;
    for (::Window w = window; w != None;) {
        if (HasWmState(dpy, w)) return {w, None};
        const ::Window parent = ParentOf(dpy, w, &root);
        if (parent == None) return {};  // the root itself, or a window that vanished
        if (parent == root) {
            found.below_root = w;
            return found;
        }
        if (passed) passed->push_back(w);
        w = parent;
    }
    return found;
}

}  // namespace

::Window ToplevelOf(::Display* dpy, ::Window window) {
    const Toplevels found = ToplevelsOf(dpy, window, nullptr);
    return found.managed != None ? found.managed : found.below_root;
}

::Window ManagedToplevelOf(::Display* dpy, ::Window window) { return ToplevelsOf(dpy, window, nullptr).managed; }

WayUp WayUpOf(::Display* dpy, ::Window window) {
    WayUp way;
    way.window = window;
    const Toplevels found = ToplevelsOf(dpy, window, &way.below_top);
    way.top = found.managed != None ? found.managed : found.below_root;
    way.managed = found.managed != None;
    if (way.top == None) way.below_top.clear();
    return way;
}

}  // namespace kf::x11
