// grab.h - the pointer capture while the user chooses the target window.
//
// The grab is on the root window with owner_events False: every pointer event of the
// grab reaches the grabbing client reported against the root, wherever the pointer is,
// over the pad's own windows included.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace kf::x11 {

enum class GrabResult {
    Granted,
    Busy,     // another client holds the pointer, or freezes it: worth trying again soon
    Refused,  // for any other reason
};

// One attempt to grab the pointer on the root with the given cursor; it never waits.
// Another client's grab is usually a menu or a drag about to end: the caller tries
// again from its event loop.  Unless granted, *error holds a sentence for the user.
GrabResult TryGrabPointer(::Display* dpy, ::Cursor cursor, ::Time time, std::string* error);

// Changes the cursor of the active grab (no effect without one).
void ChangeGrabCursor(::Display* dpy, ::Cursor cursor, ::Time time);

void UngrabPointer(::Display* dpy, ::Time time);

}  // namespace kf::x11
