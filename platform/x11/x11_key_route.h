// x11_key_route.h - where a key sent now would go: the input focus, another client's
// keyboard grab, and whether the target is shown, all in one round trip.
//
// An XTest key goes to the client that holds the keyboard grab (a screen locker, an
// open menu, a game), whatever has the focus.  No request tells who holds it, but the
// server answers a keyboard grab on a window that is not viewable with AlreadyGrabbed
// when another client holds the keyboard and GrabNotViewable when nobody does, and
// activates nothing either way: so a grab on a window of ours that is never mapped
// finds out without grabbing.  The focused window sees no FocusOut or FocusIn, and
// nothing changes for any client.  (Our own grab, the pad's menu, is no other client's.)
//
// The three requests go out together and cost one round trip, the one that asking the
// focus alone costs: the answers of the first two are taken as they pass.
#pragma once

#include <X11/Xlib.h>

namespace kf::x11 {

struct KeyRoute {
    ::Window focus = None;         // the input focus (None, PointerRoot or a window)
    bool keyboard_grabbed = false;  // another client holds the keyboard (only when asked)
    bool target_shown = true;       // the target is viewable: mapped, with every ancestor
};

class KeyRouteProbe {
public:
    explicit KeyRouteProbe(::Display* dpy);
    ~KeyRouteProbe();
    KeyRouteProbe(const KeyRouteProbe&) = delete;
    KeyRouteProbe& operator=(const KeyRouteProbe&) = delete;

    // One round trip.  The grab only when ask_grab (it matters to XTest keys alone);
    // the target's state only when it is not None (a window that is gone is not shown).
    KeyRoute Ask(::Window target, bool ask_grab);

private:
    ::Display* dpy_;
    ::Window never_mapped_;  // the window of the grab that the server never makes
};

}  // namespace kf::x11
