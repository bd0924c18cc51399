// gnome_path.cpp - the rules of gnome_path.h.
#include "platform/gnome/gnome_path.h"

#include <cstring>

namespace kf::gnome {

// Walks the colon-separated list one entry at a time. "ubuntu:GNOME" gives "ubuntu" (length 6, no
// match), then "GNOME" (length 5, a match). The comparison respects case, and an empty entry has
// length 0 and is passed over.
bool NamesGnome(const char* current_desktop) {
    if (current_desktop == nullptr) return false;
    const char* p = current_desktop;
    while (*p != '\0') {
        const char* end = std::strchr(p, ':');
        const size_t len = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        // "GNOME", and the flavours that run GNOME Shell: "GNOME-Classic", "GNOME-Flashback"
        if (len >= 5 && std::strncmp(p, "GNOME", 5) == 0 && (len == 5 || p[5] == '-')) return true;
        if (end == nullptr) break;
        p = end + 1;
    }
    return false;
}

// An explicit keyflick_path is decided first, so "x11" and "gnome" win over whatever the desktop
// variables say. Only a null or empty value reaches the detection below.
PathChoice ChooseGnomePath(const char* keyflick_path, const char* current_desktop, const char* wayland_display,
                           bool built) {
    PathChoice c;
    const std::string forced = keyflick_path != nullptr ? keyflick_path : "";
    if (forced == "x11") {
        c.kind = PathKind::X11;
        return c;
    }
    if (forced == "gnome") {
        if (built) {
            c.kind = PathKind::Gnome;
        } else {
            c.message =
                "keyflick: KEYFLICK_PATH=gnome, but this keyflick was built without the GNOME path "
                "(it needs libei and libsystemd, which Debian 13 has)";
            // A forced path that cannot be had ends the program; the detected case further down
            // gives a message but leaves fail false.
            c.fail = true;
        }
        return c;
    }
    if (!forced.empty()) return c;  // the Wayland display's own ways
    const bool on_wayland = wayland_display != nullptr && wayland_display[0] != '\0';
    // With "ubuntu:GNOME" but no Wayland display, the result stays NotGnome without a message.
    if (!on_wayland || !NamesGnome(current_desktop)) return c;
    if (built) {
        c.kind = PathKind::Gnome;
        return c;
    }
    c.message =
        "keyflick: this is GNOME on Wayland, and this keyflick was built without its GNOME path (libei and "
        "libsystemd, Debian 13): the pad carries on through XWayland and reaches X11 applications only";
    return c;
}

}  // namespace kf::gnome
