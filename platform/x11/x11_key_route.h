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
// The focus alone does not tell where a key goes: the focus is a window id, and whether
// that window lies in the target's top-level is known from how the two lie in their
// top-levels (x11_window_at.h), found once and kept.  What is kept can be wrong by the
// time of the next key: a window reparented, or destroyed and its id given to a window
// of a program started later.  So the ways up kept for the target and for the focus are
// checked with the focus itself: the parent of each window on them is asked too.
//
// All of these requests go out together and cost one round trip, the one that asking the
// focus alone costs: the answers of the others are taken as they pass.
#pragma once

#include <X11/Xlib.h>

#include "platform/x11/x11_window_at.h"

namespace kf::x11 {

struct KeyRoute {
    ::Window focus = None;          // the input focus (None, PointerRoot or a window)
    bool keyboard_grabbed = false;  // another client holds the keyboard (only when asked)
    bool target_shown = true;       // the target is viewable: mapped, with every ancestor
    bool target_way_holds = false;  // the target's way up, where given, is as it was found
    bool focus_way_holds = false;   // the same for the way given for the focus
};

class KeyRouteProbe {
public:
    explicit KeyRouteProbe(::Display* dpy);
    ~KeyRouteProbe();
    KeyRouteProbe(const KeyRouteProbe&) = delete;
    KeyRouteProbe& operator=(const KeyRouteProbe&) = delete;

    // One round trip.  The grab only when ask_grab (it matters to XTest keys alone);
    // the target's state only when it is not None (a window that is gone is not shown);
    // each way up only when given (the focus's is the way of the window that had the
    // focus before: it tells nothing when the focus has moved).  A way holds when every
    // window on it is still the child of the next, and the last the child of its top.
    KeyRoute Ask(::Window target, bool ask_grab, const WayUp* target_way = nullptr, const WayUp* focus_way = nullptr);

private:
    ::Display* dpy_;
    ::Window never_mapped_;  // the window of the grab that the server never makes
};

}  // namespace kf::x11
