// x11_targets.h - which windows of other clients are still the ones that the user chose.
//
// An X window id is reused: once a window is destroyed, the server may give its id to
// a window of a program started later.  A handle that the pad keeps as its target must
// therefore never reach that new window.  The display reports every foreign window
// that it finds under the pointer (a sighting); from then on the window and its
// top-level are watched for their DestroyNotify, and the id stands for that window
// only until it comes.  The same id found under the pointer later is a new sighting.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <unordered_map>

namespace kf::x11 {

class TargetWatch {
public:
    explicit TargetWatch(::Display* dpy) : dpy_(dpy) {}
    TargetWatch(const TargetWatch&) = delete;
    TargetWatch& operator=(const TargetWatch&) = delete;

    // The window is there now (the display has just found it under the pointer): its
    // destruction, and that of its top-level, will be seen.  A window that is already
    // gone by the time the watch is set is marked gone at once.
    void Sighted(::Window window);

    // A DestroyNotify (the window and the event's serial): true when it concerns a
    // watched window, which is gone now.  One that the server generated before the
    // watch was set concerns an earlier window of the same id, and changes nothing.
    bool Destroyed(::Window window, unsigned long serial);

    // Whether the window has been seen (Sighted) and has not been destroyed since, as
    // far as the events taken so far tell.
    bool Known(::Window window) const { return entries_.count(window) != 0; }
    bool Gone(::Window window) const;

    // True once for each window that has gone: the first time its loss is reported.
    bool FirstNoticeOfLoss(::Window window);

    // A window that has gone is a window whose id may now name another program's
    // window: the watch is never dropped for it, but windows that are still there are
    // forgotten beyond this many (those hovered over while choosing and never chosen).
    static constexpr size_t kMaxWatched = 4096;

private:
    struct Entry {
        ::Window toplevel = None;
        bool gone = false;
        bool told = false;        // the loss has been reported
        unsigned long seen = 0;   // order of the sightings, to forget the oldest
        unsigned long since = 0;  // the serial of the request that set the watch
    };
    void Forget();

    ::Display* dpy_;
    std::unordered_map<::Window, Entry> entries_;
    unsigned long sightings_ = 0;
};

}  // namespace kf::x11
