// wayland_target_lines.h - what the user reads when a press finds its target gone, not
// to be activated, or hidden, on either way of reaching other clients' windows
// (wayland_foreign.cpp, wayland_kwin.cpp), and the beep that comes with each line.
#pragma once

namespace kf::wayland {

inline constexpr char kTargetGone[] =
    "keyflick: the target window has closed, so the pad typed nothing; choose another target with "
    "\"Target Another Window\" in the pad's menu\n";
inline constexpr char kTargetNotActive[] =
    "keyflick: the target window did not become the active window, so the pad typed nothing into it\n";
inline constexpr char kTargetHidden[] =
    "keyflick: the target window is minimized or hidden, so the pad types nothing into it until it is shown "
    "again\n";

inline constexpr int kWarnHz = 880;
inline constexpr int kWarnMs = 120;

}  // namespace kf::wayland
