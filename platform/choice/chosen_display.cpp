// chosen_display.cpp - TheDisplay() of the `keyflick` executable that links both real
// displays: the one that display_choice.h chooses, made at the first call.
#include <cstdio>
#include <cstdlib>

#include "platform/choice/display_choice.h"
#include "platform/display.h"
#include "platform/wayland/wayland_connection.h"

namespace kf {
namespace x11 {
Display& TheX11Display();  // platform/x11/x11_display.h (not included: X.h's macros)
}
namespace wayland {
Display& TheWaylandDisplay();  // platform/wayland/wayland_display.h
}

namespace {

Display& Chosen() {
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
