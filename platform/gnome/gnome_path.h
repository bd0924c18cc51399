// gnome_path.h - whether keyflick takes its GNOME path: the pad's window an X11 dock
// window on XWayland (mutter gives the focus to any managed window that is clicked,
// whatever it asks), its keys through the RemoteDesktop portal and libei.
//
//   KEYFLICK_PATH=gnome      the GNOME path, or one line and status 1 where this build
//                            has none
//   KEYFLICK_PATH=x11        the X11 display with XTest, as on any X server
//   KEYFLICK_PATH other      left to the Wayland display's own choice (wlroots, kwin)
//   unset or empty           the GNOME path when WAYLAND_DISPLAY is set and
//                            XDG_CURRENT_DESKTOP names GNOME; where this build has no
//                            GNOME path there, one line that says so, then the rest of
//                            the choice (X11 through XWayland)
//
// KEYFLICK_DISPLAY, when set, has been decided before: this choice does not apply.
#pragma once

#include <string>

namespace kf::gnome {

enum class PathKind { NotGnome, Gnome, X11 };

struct PathChoice {
    PathKind kind = PathKind::NotGnome;
    std::string message;  // one line for standard error (no newline), "" for none
    bool fail = false;    // exit with status 1 after the message
};

// The variables' values, null when unset; built: whether this build has the GNOME path.
PathChoice ChooseGnomePath(const char* keyflick_path, const char* current_desktop, const char* wayland_display,
                           bool built);

// Whether XDG_CURRENT_DESKTOP (a colon-separated list) names GNOME.
bool NamesGnome(const char* current_desktop);

}  // namespace kf::gnome
