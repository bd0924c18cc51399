// display_choice.cpp - the rules of the choice between the X11 and the Wayland display.
#include "platform/choice/display_choice.h"

namespace kf::choice {
namespace {

// Joins with commas and a final "and": {a, b, c} gives "a, b and c", a single name stands alone,
// and an empty list gives an empty string.
std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

// Unset or empty becomes "wayland-0", the name libwayland tries by default, so the message can
// still name a socket.
std::string SocketName(const char* wayland_display) {
    return wayland_display != nullptr && wayland_display[0] != '\0' ? wayland_display : "wayland-0";
}

}  // namespace

Choice Choose(const char* keyflick_display, const char* wayland_display, const std::function<Probe()>& probe) {
    Choice c;
    std::string forced = keyflick_display != nullptr ? keyflick_display : "";
    // c still holds its defaults here: X11, no message, no failure; the compositor is not probed.
    if (forced == "x11") return c;
    if (forced == "wayland") {
        // Set before the probe, so a failed choice also says Wayland: callers must test fail
        // before they use kind.
        c.kind = DisplayKind::Wayland;
        Probe p = probe();
        // Tested before connected, because a display that could not be loaded also leaves
        // connected false and would be reported as a silent compositor.
        if (!p.unloadable.empty()) {
            c.message = "keyflick: KEYFLICK_DISPLAY=wayland, but the Wayland display cannot be loaded: " + p.unloadable;
            c.fail = true;
        } else if (!p.connected) {
            c.message = "keyflick: KEYFLICK_DISPLAY=wayland, but no Wayland compositor answers on \"" +
                        SocketName(wayland_display) + "\"";
            c.fail = true;
        } else if (!p.why.empty()) {
            c.message = "keyflick: KEYFLICK_DISPLAY=wayland, but " + p.why;
            c.fail = true;
        } else if (!p.missing.empty()) {
            c.message = "keyflick: KEYFLICK_DISPLAY=wayland, but the Wayland compositor offers no " + Join(p.missing) +
                        ", which the pad needs there";
            c.fail = true;
        }
        return c;
    }
    if (!forced.empty()) {
        c.message = "keyflick: KEYFLICK_DISPLAY=" + forced + ": not a display of keyflick (x11 or wayland)";
        c.fail = true;
        return c;
    }
    // Without a socket name X11 is taken unprobed, whereas the forced case above probes even then.
    if (wayland_display == nullptr || wayland_display[0] == '\0') return c;
    Probe p = probe();
    if (!p.unloadable.empty()) {
        c.message = "keyflick: the Wayland display cannot be loaded: " + p.unloadable +
                    "; the pad carries on through XWayland (X11 clients only)";
        return c;
    }
    if (!p.connected) return c;  // a stale WAYLAND_DISPLAY: X11 as before
    // Must come before the tests of why and missing: both fall back to X11, which a fatal probe
    // rules out.
    if (p.fatal) {
        c.message = "keyflick: " + (p.why.empty() ? "the Wayland compositor offers no " + Join(p.missing) +
                                                        ", which the path that KEYFLICK_PATH names needs"
                                                  : p.why);
        c.fail = true;
        return c;
    }
    if (!p.why.empty()) {
        c.message = "keyflick: " + p.why + "; the pad carries on through XWayland (X11 clients only)";
        return c;
    }
    if (!p.missing.empty()) {
        c.message = "keyflick: the Wayland compositor offers no " + Join(p.missing) +
                    "; the pad carries on through XWayland (X11 clients only)";
        return c;
    }
    // Reached only when a compositor answered and unloadable, why and missing are all empty.
    c.kind = DisplayKind::Wayland;
    return c;
}

}  // namespace kf::choice
