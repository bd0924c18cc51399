// display_choice.h - which display the one `keyflick` executable runs on, chosen when
// it starts (open_display.cpp makes the display of that choice):
//
//   KEYFLICK_DISPLAY=x11       the X11 display, as before Wayland
//   KEYFLICK_DISPLAY=wayland   the Wayland display; one line and status 1 when its
//                              module cannot be loaded, no compositor answers or it
//                              lacks a required global
//   KEYFLICK_DISPLAY other     one line and status 1
//   unset or empty             Wayland when WAYLAND_DISPLAY is set and names a
//                              compositor that offers every required global; when it
//                              lacks some, one line that names them, then X11 (the pad
//                              carries on through XWayland); when the Wayland
//                              display's module cannot be loaded, one line that says
//                              why, then X11; else X11, silently.
//
// Which way the Wayland display takes (KEYFLICK_PATH, platform/wayland/wayland_path.h)
// is part of the probe: a path forced that cannot be taken is one line and status 1;
// KWin without its grant for the pad is one line that says how to grant it, then X11.
//
// The rules are plain: the environment's values and what a probe of the compositor
// found go in, the choice and its line for standard error come out.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kf::choice {

enum class DisplayKind { X11, Wayland };

// What a look at the compositor found.
struct Probe {
    bool connected = false;            // a compositor answered
    std::vector<std::string> missing;  // the required globals it lacks
    std::string unloadable;            // why the Wayland display could not be loaded, "" when it was
    std::string why = {};              // said instead of the missing globals, when set
    bool fatal = false;                // no fallback to X11 (KEYFLICK_PATH forced a path)
};

struct Choice {
    DisplayKind kind = DisplayKind::X11;
    std::string message;  // one line for standard error (without its newline), "" for none
    bool fail = false;    // exit with status 1 after the message
};

// keyflick_display, wayland_display: the variables' values, null when unset.  probe is
// called only when the choice needs it.
Choice Choose(const char* keyflick_display, const char* wayland_display, const std::function<Probe()>& probe);

}  // namespace kf::choice
