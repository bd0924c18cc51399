// wayland_compositor.cpp - the running compositor's habits.
#include "platform/wayland/wayland_compositor.h"

#include <cstdlib>

namespace kf::wayland {

CompositorHabits HabitsOfCompositor() {
    CompositorHabits habits;
    const bool sway = std::getenv("SWAYSOCK") != nullptr;
    habits.press_motion_from_press_origin = sway;
    return habits;
}

}  // namespace kf::wayland
