// open_display.cpp - the display of the keyflick executable, chosen and made.
#include "platform/choice/open_display.h"

#include <cstdio>
#include <cstdlib>

#include "platform/choice/display_choice.h"
#include "platform/x11/x11_display.h"

#ifdef KEYFLICK_MODULE_DIR
#include "platform/choice/wayland_loader.h"
#endif

namespace kf::choice {

#ifdef KEYFLICK_MODULE_DIR

namespace {

Probe ProbeThroughModule() {
    Probe probe;
    const wayland::Module* module = LoadWaylandModule(&probe.unloadable);
    if (module == nullptr) return probe;
    wayland::ModuleProbe found;
    module->probe(&found);
    probe.connected = found.connected;
    for (std::size_t i = 0; i < found.missing_count; ++i) probe.missing.emplace_back(found.missing[i]);
    return probe;
}

}  // namespace

Display& OpenDisplay() {
    Choice c = Choose(std::getenv("KEYFLICK_DISPLAY"), std::getenv("WAYLAND_DISPLAY"), ProbeThroughModule);
    if (!c.message.empty()) std::fprintf(stderr, "%s\n", c.message.c_str());
    if (c.fail) std::exit(1);
    if (c.kind == DisplayKind::Wayland) {
        std::string unused;
        return *LoadWaylandModule(&unused)->display();  // loaded: the probe came through it
    }
    return x11::TheX11Display();
}

#else  // built without the Wayland display

Display& OpenDisplay() { return x11::TheX11Display(); }

#endif

}  // namespace kf::choice
