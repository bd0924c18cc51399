// open_display.cpp - the display of the keyflick executable, chosen and made: the GNOME
// path first (gnome_path.h), then X11 or Wayland (display_choice.h).
#include "platform/choice/open_display.h"

#include <cstdio>
#include <cstdlib>

#include "platform/choice/display_choice.h"
#include "platform/gnome/gnome_path.h"
#include "platform/shared/debug_trace.h"
#include "platform/x11/x11_desktop_path.h"
#include "platform/x11/x11_display.h"

#ifdef KEYFLICK_MODULE_DIR
#include "platform/choice/wayland_loader.h"
#endif
#ifdef KEYFLICK_GNOME
#include "platform/gnome/gnome_keys.h"
#endif

namespace kf::choice {

#ifdef KEYFLICK_MODULE_DIR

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

Probe ProbeThroughModule() {
    Probe probe;
    const wayland::Module* module = LoadWaylandModule(&probe.unloadable);
    if (module == nullptr) return probe;
    wayland::ModuleProbe found;
    module->probe(&found);
    probe.connected = found.connected;
    for (std::size_t i = 0; i < found.missing_count; ++i) probe.missing.emplace_back(found.missing[i]);
    probe.why = found.why != nullptr ? found.why : "";
    probe.fatal = found.fatal;
    return probe;
}

}  // namespace

Display& OpenDisplay() {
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
    Choice c = Choose(forced_display, std::getenv("WAYLAND_DISPLAY"), ProbeThroughModule);
    if (!c.message.empty()) std::fprintf(stderr, "%s\n", c.message.c_str());
    if (c.fail) std::exit(1);
    if (c.kind == DisplayKind::Wayland) {
        std::string unused;
        return *LoadWaylandModule(&unused)->display();  // loaded: the probe came through it
    }
    return x11::TheX11Display();
}

bool DesktopLayout(std::string* names, bool (**can_type)(std::uint32_t keysym)) {
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    if (wayland_display == nullptr || wayland_display[0] == '\0') return false;
    std::string unloadable;
    const wayland::Module* module = LoadWaylandModule(&unloadable);
    if (module == nullptr) return false;
    char groups[256];
    if (!module->kwin_layout(groups, sizeof groups)) return false;
    *names = groups;
    *can_type = module->can_type;
    return true;
}

#else  // built without the Wayland display: X11, as before Wayland

Display& OpenDisplay() { return x11::TheX11Display(); }

bool DesktopLayout(std::string*, bool (**)(std::uint32_t)) { return false; }

#endif

}  // namespace kf::choice
