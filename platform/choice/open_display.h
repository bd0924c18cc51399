// open_display.h - the display of the keyflick executable, made by its entry at start
// and handed to the core: the X11 display, linked in, or the Wayland display, loaded
// as a module (wayland_loader.h) only when the choice of display_choice.h is Wayland.
#pragma once

#include "platform/display.h"

namespace kf::choice {

// The chosen display.  When the choice fails, one line on standard error and exit
// status 1; a line that the choice gives beside a display goes to standard error too.
Display& OpenDisplay();

}  // namespace kf::choice
