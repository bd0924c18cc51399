#include "platform/x11/x11_focus.h"

#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_window_at.h"
#include "platform/x11/x11_window_manager.h"

namespace kf::x11 {

namespace {

void SendToRoot(::Display* dpy, ::Window window, const char* message, long l0, long l1) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(dpy, message, False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

// The top-level that the window manager manages, or None (a window it does not manage:
// override-redirect, or not taken yet).
::Window ManagedTop(::Display* dpy, ::Window window) {
    const ::Window toplevel = ToplevelOf(dpy, window);
    XWindowAttributes attrs{};
    const bool managed = toplevel != None && XGetWindowAttributes(dpy, toplevel, &attrs) && !attrs.override_redirect;
    return managed ? toplevel : None;
}

// source 2: a pager, i.e. on the user's direct request
void AskToActivate(::Display* dpy, ::Window toplevel, ::Time user_time) {
    SendToRoot(dpy, toplevel, "_NET_ACTIVE_WINDOW", 2, static_cast<long>(user_time));
}

void SetFocus(::Display* dpy, ::Window window, ::Time user_time) {
    XSetInputFocus(dpy, window, RevertToParent, user_time ? user_time : CurrentTime);
}

}  // namespace

void FocusWindow(::Display* dpy, ::Window window, ::Time user_time) {
    if (window == None) return;
    InstallErrorHandlers();  // a vanished window must not end the program
    ErrorTrap trap(dpy);
    const WindowManagerNow wm = AskWindowManager(dpy);
    if (WhereIs(dpy, window, wm).shown != Shown::Yes) return;
    const ::Window toplevel = ManagedTop(dpy, window);
    if (wm.active_window && toplevel != None) {
        AskToActivate(dpy, toplevel, user_time);
    } else {
        SetFocus(dpy, window, user_time);
    }
    XFlush(dpy);
}

void ActivateWindow(::Display* dpy, ::Window window, ::Time user_time) {
    if (window == None) return;
    InstallErrorHandlers();
    ErrorTrap trap(dpy);
    const WindowManagerNow wm = AskWindowManager(dpy);
    const Whereabouts where = WhereIs(dpy, window, wm);
    if (where.shown == Shown::Yes) {
        FocusWindow(dpy, window, user_time);
        return;
    }
    if (!CanBeShown(where.shown) || !wm.active_window) return;
    const ::Window toplevel = ManagedToplevelOf(dpy, window);
    if (toplevel == None) return;
    // EWMH leaves it to the manager whether activating a window of another desktop
    // switches there (openbox does not): the pad asks for the switch first.
    if (where.shown == Shown::OtherDesktop && wm.current_desktop)
        SendToRoot(dpy, DefaultRootWindow(dpy), "_NET_CURRENT_DESKTOP", where.desktop, static_cast<long>(user_time));
    AskToActivate(dpy, toplevel, user_time);
    XFlush(dpy);
}

bool HasFocus(::Display* dpy, ::Window window) {
    InstallErrorHandlers();
    ErrorTrap trap(dpy);
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    if (focus == None || focus == PointerRoot || window == None) return false;
    if (focus == window) return true;
    const ::Window top = ToplevelOf(dpy, window);
    return top != None && (focus == top || ToplevelOf(dpy, focus) == top);
}

}  // namespace kf::x11
