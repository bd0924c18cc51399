// wayland_target_lines.h - what the user reads when a press finds its target gone, not
// to be activated, hidden, or no longer active after a burst, on either way of reaching
// other clients' windows (wayland_foreign.cpp, wayland_kwin.cpp), and the beep that
// comes with each line.
#pragma once

namespace kf::wayland {

inline constexpr char kTargetGone[] =
    "keyflick: the target window has closed, so the pad typed nothing; choose another target with "
    "\"Target Another Window\" in the pad's menu\n";
inline constexpr char kTargetNotActive[] =
    "keyflick: the target window did not become the active window, so the pad typed nothing into it\n";
// Seen after a burst: the focus moved while its keys were on their way.
inline constexpr char kFocusLeft[] =
    "keyflick: the target window lost the focus while the pad was typing, so some of its keys may have reached "
    "another window; the pad typed no more of that press\n";
inline constexpr char kTargetHidden[] =
    "keyflick: the target window is minimized or hidden, so the pad types nothing into it until it is shown "
    "again\n";

inline constexpr int kWarnHz = 880;
inline constexpr int kWarnMs = 120;

}  // namespace kf::wayland
