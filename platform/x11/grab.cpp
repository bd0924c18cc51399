/*
 * Captures the mouse pointer on the root window, changes its cursor while the capture lasts, and
 * releases it. GrabPointer blocks its thread while it retries against another client's grab, and
 * turns a final refusal into a sentence for the user.
 */
#include "platform/x11/grab.h"

#include <chrono>
#include <thread>

namespace kf::x11 {

namespace {

// The events of the grab; ChangeGrabCursor must pass the same mask.
constexpr unsigned kGrabEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// Another client's grab is usually a menu or a drag about to end.
constexpr auto kRetryFor = std::chrono::milliseconds(1000);
constexpr auto kRetryEvery = std::chrono::milliseconds(20);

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

bool GrabPointer(::Display* dpy, ::Cursor cursor, ::Time time, std::string* error) {
    const auto give_up = std::chrono::steady_clock::now() + kRetryFor;
    int status = GrabSuccess;
    for (;;) {
        status = XGrabPointer(dpy, DefaultRootWindow(dpy), False, kGrabEvents, GrabModeAsync, GrabModeAsync, None,
                              cursor, time);
        // Any other refusal is final at once. The deadline is tested after the attempt, so there
        // is always at least one; with 20 ms pauses, about 50 fit into the second.
        const bool busy = status == AlreadyGrabbed || status == GrabFrozen;
        if (!busy || std::chrono::steady_clock::now() >= give_up) break;
        std::this_thread::sleep_for(kRetryEvery);
    }
    if (status == GrabSuccess) return true;
    if (error) *error = WhyRefused(status);
    return false;
}

void ChangeGrabCursor(::Display* dpy, ::Cursor cursor, ::Time time) {
    XChangeActivePointerGrab(dpy, kGrabEvents, cursor, time);
    // The request has no reply to wait for, so unflushed it could sit in Xlib's buffer and the old
    // cursor would stay on screen.
    XFlush(dpy);
}

void UngrabPointer(::Display* dpy, ::Time time) {
    XUngrabPointer(dpy, time);
    XFlush(dpy);
}

}  // namespace kf::x11
