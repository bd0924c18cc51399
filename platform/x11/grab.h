// grab.h - the pointer capture while the user chooses the target window.
//
// The grab is on the root window with owner_events False: every pointer event of the
// grab reaches the grabbing client reported against the root, wherever the pointer is,
// over the pad's own windows included.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace kf::x11 {

// Grabs the pointer on the root with the given cursor.  Another client's grab
// (AlreadyGrabbed, GrabFrozen) is retried for about a second; after that, or on any
// other refusal, returns false with a sentence for the user in *error.
bool GrabPointer(::Display* dpy, ::Cursor cursor, ::Time time, std::string* error);

// Changes the cursor of the active grab (no effect without one).
void ChangeGrabCursor(::Display* dpy, ::Cursor cursor, ::Time time);

void UngrabPointer(::Display* dpy, ::Time time);

}  // namespace kf::x11
