// wayland_compositor.h - the ways in which one compositor differs from another where the
// protocols leave a thing open, found once when the display starts.  The generic parts
// ask these, never which compositor runs: what is one compositor's own stays behind
// this seam (sway's IPC, with what it knows that Wayland does not, is wayland_sway_ipc.h).
#pragma once

namespace kf::wayland {

struct CompositorHabits {
    // While a button is down on a surface, sway reports the motion from where the
    // surface lay at the press, however it has moved since (its seatop_down); other
    // wlroots compositors (labwc and the like) and KWin from where it lies now.
    bool press_motion_from_press_origin = false;
};

// The habits of the compositor that runs: sway's when $SWAYSOCK names its socket, the
// other compositors' (wlroots ones, KWin) otherwise.
CompositorHabits HabitsOfCompositor();

}  // namespace kf::wayland
