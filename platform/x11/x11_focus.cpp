#include "platform/x11/x11_focus.h"

#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_window_at.h"

#include <X11/Xatom.h>

namespace kf::x11 {

namespace {

// True when the window manager lists _NET_ACTIVE_WINDOW in _NET_SUPPORTED.
bool WmSupportsActiveWindow(::Display* dpy, Atom active) {
    const Atom supported = XInternAtom(dpy, "_NET_SUPPORTED", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), supported, 0, 4096, False, XA_ATOM, &type, &format, &items,
                           &after, &data) == Success &&
        data && format == 32) {
        const long* atoms = reinterpret_cast<const long*>(data);  // format 32 is an array of long
        for (unsigned long i = 0; i < items && !found; ++i) found = static_cast<Atom>(atoms[i]) == active;
    }
    if (data) XFree(data);
    return found;
}

void AskWmToActivate(::Display* dpy, Atom active, ::Window toplevel, ::Time user_time) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = toplevel;
    ev.xclient.message_type = active;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 2;  // source: a pager, i.e. on the user's direct request
    ev.xclient.data.l[1] = static_cast<long>(user_time);
    ev.xclient.data.l[2] = 0;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

}  // namespace

void FocusWindow(::Display* dpy, ::Window window, ::Time user_time) {
    if (window == None) return;
    InstallErrorHandlers();  // a vanished window must not end the program
    ErrorTrap trap(dpy);
    const Atom active = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    const ::Window toplevel = ToplevelOf(dpy, window);
    XWindowAttributes attrs{};
    const bool managed = toplevel != None && XGetWindowAttributes(dpy, toplevel, &attrs) && !attrs.override_redirect;
    if (managed && WmSupportsActiveWindow(dpy, active)) {
        AskWmToActivate(dpy, active, toplevel, user_time);
    } else {
        XSetInputFocus(dpy, window, RevertToParent, user_time ? user_time : CurrentTime);
    }
    XFlush(dpy);
}

}  // namespace kf::x11
