// wayland_pick_rule.cpp - the rule of the choice by a click given back to the compositor.
#include "platform/wayland/wayland_pick_rule.h"

#include <iterator>

namespace kf::wayland {

void PickRecord::BecameActive(HWND hwnd) {
    const size_t known = activations < std::size(became_active) ? activations : std::size(became_active);
    for (size_t i = 0; i < known; ++i)
        if (became_active[i] == hwnd) return;
    if (activations < std::size(became_active)) became_active[activations] = hwnd;
    ++activations;
}

// The order matters where more than one thing went wrong: what ended the choice before
// the click could be given back comes first.
PickOutcome DecidePick(const PickRecord& r) {
    if (r.second_press) return {0, "a second click came before the first was resolved, so no window was chosen"};
    if (r.output_gone) return {0, "the screen of the click went away, so no window was chosen"};
    if (r.manager_gone) return {0, "the compositor stopped telling which windows exist, so no window was chosen"};
    if (r.cannot_replay)
        return {0, "the compositor offers no virtual pointer, so the pad cannot tell which window was clicked"};
    if (r.background) return {0, "the click was on no window, so no window was chosen"};
    if (r.still_on_capture) return {0, "the click did not reach the window under it, so no window was chosen"};
    if (r.closed > 0) return {0, "the window under the click closed, so no window was chosen"};
    if (r.activations > 1)
        return {0, "two windows became active at the click, so the pad cannot tell which one was clicked"};
    if (r.activations == 1) {
        if (r.active_after == r.became_active[0]) return {r.became_active[0], nullptr};
        return {0, "the clicked window did not stay active, so no window was chosen"};
    }
    if (r.keyboard_left && r.active_before != 0 && r.active_after == r.active_before) return {r.active_before, nullptr};
    return {0, "the click activated no window, so the pad cannot tell which window was clicked"};
}

}  // namespace kf::wayland
