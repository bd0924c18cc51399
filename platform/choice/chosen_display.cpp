// chosen_display.cpp - TheDisplay() of the `keyflick` executable that links both real
// displays: the one that display_choice.h chooses, made at the first call.
#include <cstdio>
#include <cstdlib>

#include "platform/choice/display_choice.h"
#include "platform/display.h"
#include "platform/gnome/gnome_path.h"
#include "platform/shared/debug_trace.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/x11/x11_desktop_path.h"
#ifdef KEYFLICK_GNOME
#include "platform/gnome/gnome_keys.h"
#endif

namespace kf {
namespace x11 {
Display& TheX11Display();  // platform/x11/x11_display.h (not included: X.h's macros)
}
namespace wayland {
Display& TheWaylandDisplay();  // platform/wayland/wayland_display.h
}

namespace {

#ifdef KEYFLICK_GNOME
constexpr bool kGnomeBuilt = true;

// The X11 display with GNOME's keys: the handshake first (GNOME's dialog may ask the
// user), then the window.  A portal too old for libei leaves the plain X11 display.
Display& GnomeDisplay() {
    static gnome::GnomeKeys keys;
    const gnome::GnomeKeys::Outcome outcome = keys.Connect();
    if (outcome == gnome::GnomeKeys::Outcome::NoLibei) {
        TraceLine("display x11 (gnome portal without libei)");
        return x11::TheX11Display();
    }
    TraceLine("%s", keys.Describe().c_str());
    if (outcome == gnome::GnomeKeys::Outcome::Ready) std::fprintf(stderr, "keyflick: %s\n", keys.TargetNote());
    x11::UseDesktopKeys(&keys);
    return x11::TheX11Display();
}
#else
constexpr bool kGnomeBuilt = false;
Display& GnomeDisplay() { return x11::TheX11Display(); }  // never chosen: ChooseGnomePath knows
#endif

Display& Chosen() {
    const char* forced_display = std::getenv("KEYFLICK_DISPLAY");
    if (forced_display == nullptr || forced_display[0] == '\0') {
        gnome::PathChoice g = gnome::ChooseGnomePath(std::getenv("KEYFLICK_PATH"), std::getenv("XDG_CURRENT_DESKTOP"),
                                                     std::getenv("WAYLAND_DISPLAY"), kGnomeBuilt);
        if (!g.message.empty()) std::fprintf(stderr, "%s\n", g.message.c_str());
        if (g.fail) std::exit(1);
        if (g.kind == gnome::PathKind::Gnome) return GnomeDisplay();
        if (g.kind == gnome::PathKind::X11) {
            TraceLine("display x11 (KEYFLICK_PATH=x11)");
            return x11::TheX11Display();
        }
    }
    choice::Choice c = choice::Choose(std::getenv("KEYFLICK_DISPLAY"), std::getenv("WAYLAND_DISPLAY"), [] {
        wayland::CompositorProbe found = wayland::ProbeCompositor();
        return choice::Probe{found.connected, found.missing, found.why, found.fatal};
    });
    if (!c.message.empty()) std::fprintf(stderr, "%s\n", c.message.c_str());
    if (c.fail) std::exit(1);
    return c.kind == choice::DisplayKind::Wayland ? wayland::TheWaylandDisplay() : x11::TheX11Display();
}

}  // namespace

Display& TheDisplay() {
    static Display& display = Chosen();
    return display;
}

}  // namespace kf

// Named in the link options of kf_display_choice, so that this object (and with it
// TheDisplay, which kf_core calls) is in every link, whatever the order of the libraries.
extern "C" {
int kf_display_choice_anchor = 0;
}
