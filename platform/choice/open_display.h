// open_display.h - the display of the keyflick executable, made by its entry at start
// and handed to the core: the X11 display, linked in, or the Wayland display, loaded
// as a module (wayland_loader.h) only when the choice of display_choice.h is Wayland.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display.h"

namespace kf::choice {

// The chosen display.  When the choice fails, one line on standard error and exit
// status 1; a line that the choice gives beside a display goes to standard error too.
Display& OpenDisplay();

// For the profile checker: true when the pad would type through a desktop that types
// only the keys of its own layout (KWin), with the layout's group names in *names and
// in *can_type whether a keysym can be typed there; false elsewhere (X11 and wlroots
// compositors type any character).  Makes no display.
bool DesktopLayout(std::string* names, bool (**can_type)(std::uint32_t keysym));

}  // namespace kf::choice
