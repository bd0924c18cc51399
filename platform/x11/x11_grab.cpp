/*
 * Takes, alters and releases the pointer grab on the root window, so that clicks and motion
 * anywhere on the screen come to this client. A refusal yields a sentence for the user and a
 * result that sets another client's hold apart from other failures.
 */
#include "platform/x11/x11_grab.h"

namespace kf::x11 {

namespace {

// The events of the grab; ChangeGrabCursor must pass the same mask.
constexpr unsigned kGrabEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

const char* WhyRefused(int status) {
    switch (status) {
    case AlreadyGrabbed: return "Another application holds the mouse; the target cannot be chosen now.";
    case GrabFrozen: return "The mouse is frozen by another application; the target cannot be chosen now.";
    case GrabInvalidTime: return "The mouse could not be captured (the request came too late).";
    case GrabNotViewable: return "The mouse could not be captured (the screen is not viewable).";
    default: return "The mouse could not be captured.";
    }
}

}  // namespace

// error may be null and is left as it was on success.
GrabResult TryGrabPointer(::Display* dpy, ::Cursor cursor, ::Time time, std::string* error) {
    const int status =
        XGrabPointer(dpy, DefaultRootWindow(dpy), False, kGrabEvents, GrabModeAsync, GrabModeAsync, None, cursor, time);
    if (status == GrabSuccess) return GrabResult::Granted;
    if (error) *error = WhyRefused(status);
    return status == AlreadyGrabbed || status == GrabFrozen ? GrabResult::Busy : GrabResult::Refused;
}

void ChangeGrabCursor(::Display* dpy, ::Cursor cursor, ::Time time) {
    XChangeActivePointerGrab(dpy, kGrabEvents, cursor, time);
    XFlush(dpy);
}

void UngrabPointer(::Display* dpy, ::Time time) {
    // The server ignores a time earlier than that of the grab, which then stays in force; the
    // flush sends the request without waiting for later traffic.
    XUngrabPointer(dpy, time);
    XFlush(dpy);
}

}  // namespace kf::x11
