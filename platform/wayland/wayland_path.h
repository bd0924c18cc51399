// wayland_path.h - the way the Wayland display reaches the windows of other clients,
// chosen from the globals that the compositor offers:
//
//   wlroots  zwlr_foreign_toplevel_manager_v1 lists and activates the toplevels, a
//            zwp_virtual_keyboard_manager_v1 keyboard of the pad's own types (sway,
//            Hyprland, labwc, river, Wayfire)
//   kwin     KWin's org_kde_plasma_window_management lists and activates the windows,
//            org_kde_kwin_fake_input types keycodes of the user's layout (KDE Plasma);
//            KWin offers both only to a program whose installed .desktop entry names
//            its executable in Exec and lists them in X-KDE-Wayland-Interfaces
//
// Both draw the pad on zwlr_layer_shell_v1 surfaces.  KEYFLICK_PATH=wlroots or kwin
// takes that path and no other; unset or empty, the first that the compositor offers
// whole.  The rules are plain: the registry's interface names, the variable and the
// executable's path go in, the path and what it lacks come out.
#pragma once

#include <string>
#include <vector>

namespace kf::wayland {

enum class Path { None, Wlroots, Kwin };

struct PathChoice {
    Path path = Path::None;
    std::vector<std::string> missing;  // the globals that the wanted path lacks
    // When path is None: why, as the end of a line that begins "keyflick: " ("" when
    // missing says it all); fatal when the choice must not fall back to another display
    // (KEYFLICK_PATH forced a path that cannot be taken, or named none).
    std::string why;
    bool fatal = false;
};

// The globals of each path, the layer shell first.
extern const char* const kWlrootsGlobals[3];
extern const char* const kKwinGlobals[3];

// Whether the compositor is KWin: it offers a global that only KWin offers (its virtual
// desktops, output devices or Plasma shell), granted or not.
bool IsKwin(const std::vector<std::string>& offered);

// forced: KEYFLICK_PATH, null when unset; executable: the pad's own path, for the line
// that tells how KWin grants the access.
PathChoice ChoosePath(const std::vector<std::string>& offered, const char* forced, const std::string& executable);

// "wlroots", "kwin", "none".
const char* PathName(Path path);

// The pad's own executable, as KWin sees it (/proc/self/exe); "" when unknown.
std::string OwnExecutable();

}  // namespace kf::wayland
