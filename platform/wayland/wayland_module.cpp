// wayland_module.cpp - the entry of keyflick-wayland.so (wayland_module.h): the probe
// of the compositor and the one Wayland display.
#include "platform/wayland/wayland_module.h"

#include <string>
#include <vector>

#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_display.h"
#include "window/version.h"

namespace kf::wayland {
namespace {

void Probe(ModuleProbe* out) {
    // The names are kept here, so that the pointers handed out stay valid.
    static std::vector<std::string> missing;
    CompositorProbe found = ProbeCompositor();
    missing = std::move(found.missing);
    *out = ModuleProbe{};
    out->connected = found.connected;
    for (const std::string& name : missing) {
        if (out->missing_count == kMaxMissingGlobals) break;
        out->missing[out->missing_count++] = name.c_str();
    }
}

Display* TheDisplayOfModule() { return &TheWaylandDisplay(); }

constexpr Module kModule{KEYFLICK_VERSION, Probe, TheDisplayOfModule};

}  // namespace
}  // namespace kf::wayland

extern "C" const kf::wayland::Module* kf_wayland_module() { return &kf::wayland::kModule; }
