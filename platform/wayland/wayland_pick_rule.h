// wayland_pick_rule.h - which window the user's click chose, from what the compositor
// told while the click was given back to it: the one rule that turns the record of a
// choice into a target or into none, with the reason the user is told.
//
// Wayland tells no client which window lies under a point.  Where the compositor has
// no way of its own to ask (sway's IPC), the pad learns it from the click itself: the
// capture lets the click through to the window under it and watches which toplevel
// the compositor then reports activated.  A target is taken in two shapes only: exactly
// one toplevel became active and stayed so; or none did, the keyboard left the capture
// (the click landed on a window, which took it) and the toplevel active before is
// still active (the user clicked the active window).  Anything else is no target: the
// pad never takes the active window for the one clicked on a guess.
#pragma once

#include "platform/core/window_info.h"

#include <cstddef>

namespace kf::wayland {

// What happened from the moment the capture let the click through to the end of the
// wait for the compositor's answer.
struct PickRecord {
    bool second_press = false;      // another button went down before the first was resolved
    bool output_gone = false;       // the output of the click went away meanwhile
    bool manager_gone = false;      // the compositor stopped reporting its toplevels
    bool background = false;        // the pointer came onto the pad's background surface
    bool still_on_capture = false;  // the capture still had the pointer: the click reached nothing
    bool cannot_replay = false;     // the compositor offers no virtual pointer to give the click back
    size_t closed = 0;              // toplevels that closed
    HWND became_active[4] = {};     // the toplevels that became active, in order (distinct)
    size_t activations = 0;         // how many distinct ones did (may exceed the array)
    HWND active_before = 0;         // the toplevel active when the click came, 0 for none
    HWND active_after = 0;          // the one active at the end
    bool keyboard_left = false;     // the keyboard was on the capture and left it

    // Notes a toplevel that became active (each once).
    void BecameActive(HWND hwnd);
};

struct PickOutcome {
    HWND target = 0;               // 0: none
    const char* reason = nullptr;  // for none: the line the user is told (without "keyflick: ")
};

PickOutcome DecidePick(const PickRecord& r);

}  // namespace kf::wayland
