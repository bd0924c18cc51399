#include "platform/x11/x11_window_manager.h"

#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_window_at.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <string>

namespace kf::x11 {

namespace {

// The first item of a 32-bit property of any type, or false when there is none (or the
// window has gone).  Format-32 data is an array of long in Xlib.
bool ReadFirst(::Display* dpy, ::Window window, const char* property, long* value) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(dpy, window, XInternAtom(dpy, property, False), 0, 1, False, AnyPropertyType,
                                          &type, &format, &items, &after, &data) == Success &&
                       data && format == 32 && items >= 1;
    if (found) *value = *reinterpret_cast<const long*>(data);
    if (data) XFree(data);
    return found;
}

// The atoms of _NET_SUPPORTED that the pad uses.
void ReadSupported(::Display* dpy, WindowManagerNow* wm) {
    const Atom active = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    const Atom current = XInternAtom(dpy, "_NET_CURRENT_DESKTOP", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_SUPPORTED", False), 0, 4096, False,
                           XA_ATOM, &type, &format, &items, &after, &data) == Success &&
        data && format == 32) {
        const long* atoms = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < items; ++i) {
            wm->active_window = wm->active_window || static_cast<Atom>(atoms[i]) == active;
            wm->current_desktop = wm->current_desktop || static_cast<Atom>(atoms[i]) == current;
        }
    }
    if (data) XFree(data);
}

// _NET_WM_DESKTOP's "every desktop", however Xlib widened the 32 bits into a long.
bool EveryDesktop(long desktop) { return desktop == -1 || desktop == 0xFFFFFFFFL; }

}  // namespace

WindowManagerNow AskWindowManager(::Display* dpy) {
    InstallErrorHandlers();  // the check window of a manager that has gone is a BadWindow
    ErrorTrap trap(dpy);
    WindowManagerNow wm;
    const std::string selection = "WM_S" + std::to_string(DefaultScreen(dpy));
    const bool owned = XGetSelectionOwner(dpy, XInternAtom(dpy, selection.c_str(), False)) != None;
    long check = 0, self = 0;
    wm.ewmh = ReadFirst(dpy, DefaultRootWindow(dpy), "_NET_SUPPORTING_WM_CHECK", &check) && check != 0 &&
              ReadFirst(dpy, static_cast<::Window>(check), "_NET_SUPPORTING_WM_CHECK", &self) && self == check;
    wm.running = owned || wm.ewmh;
    if (wm.ewmh) ReadSupported(dpy, &wm);
    return wm;
}

long CurrentDesktop(::Display* dpy) {
    long desktop = -1;
    if (!ReadFirst(dpy, DefaultRootWindow(dpy), "_NET_CURRENT_DESKTOP", &desktop)) return -1;
    return desktop;
}

Whereabouts WhereIs(::Display* dpy, ::Window window, const WindowManagerNow& wm) {
    InstallErrorHandlers();  // a window that vanishes meanwhile is a BadWindow
    ErrorTrap trap(dpy);
    Whereabouts where;
    XWindowAttributes attrs{};
    if (window == None || !XGetWindowAttributes(dpy, window, &attrs)) return where;  // Gone
    where.shown = Shown::Yes;
    if (attrs.map_state == IsViewable) return where;
    // Without a window manager nobody but its program can show it again, and what a
    // manager that has gone left in WM_STATE and _NET_WM_DESKTOP is stale.
    where.shown = Shown::Withdrawn;
    if (!wm.running) return where;
    const ::Window top = ManagedToplevelOf(dpy, window);
    long state = WithdrawnState;
    if (top == None || !ReadFirst(dpy, top, "WM_STATE", &state) || state == WithdrawnState) return where;
    // A top-level that is shown around a window that is not: its program hid that part.
    XWindowAttributes top_attrs{};
    if (top != window && XGetWindowAttributes(dpy, top, &top_attrs) && top_attrs.map_state == IsViewable) return where;
    long desktop = -1;
    if (wm.ewmh && ReadFirst(dpy, top, "_NET_WM_DESKTOP", &desktop) && !EveryDesktop(desktop)) where.desktop = desktop;
    const long current = wm.ewmh ? CurrentDesktop(dpy) : -1;
    if (where.desktop >= 0 && current >= 0 && where.desktop != current) {
        where.shown = Shown::OtherDesktop;
    } else {
        where.shown = state == IconicState ? Shown::Minimized : Shown::Hidden;
    }
    return where;
}

}  // namespace kf::x11
