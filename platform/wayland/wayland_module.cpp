// wayland_module.cpp - the entry of keyflick-wayland.so (wayland_module.h): the probe
// of the compositor and the one Wayland display.
#include "platform/wayland/wayland_module.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_display.h"
#include "platform/wayland/wayland_kwin_layout.h"
#include "window/version.h"

namespace kf::wayland {
namespace {

void Probe(ModuleProbe* out) {
    // The names are kept here, so that the pointers handed out stay valid.
    static std::vector<std::string> missing;
    static std::string why;
    CompositorProbe found = ProbeCompositor();
    missing = std::move(found.missing);
    why = std::move(found.why);
    *out = ModuleProbe{};
    out->connected = found.connected;
    for (const std::string& name : missing) {
        if (out->missing_count == kMaxMissingGlobals) break;
        out->missing[out->missing_count++] = name.c_str();
    }
    out->why = why.c_str();
    out->fatal = found.fatal;
}

LayoutKeys& CheckedLayout() {
    static LayoutKeys layout;
    return layout;
}

bool KwinLayout(char* names, std::size_t names_size) {
    if (!ReadKwinLayout(&CheckedLayout())) return false;
    if (names_size > 0) {
        const std::string groups = CheckedLayout().GroupNames();
        const std::size_t n = groups.size() < names_size - 1 ? groups.size() : names_size - 1;
        std::memcpy(names, groups.data(), n);
        names[n] = '\0';
    }
    return true;
}

// As the pad types: with several groups, only what every group types alike.
bool CanType(std::uint32_t keysym) {
    const LayoutKeys& layout = CheckedLayout();
    Stroke stroke;
    return layout.Find(keysym, &stroke) && (layout.Groups() < 2 || layout.SameInEveryGroup(stroke, keysym));
}

Display* TheDisplayOfModule() { return &TheWaylandDisplay(); }

constexpr Module kModule{KEYFLICK_VERSION, Probe, TheDisplayOfModule, KwinLayout, CanType};

}  // namespace
}  // namespace kf::wayland

extern "C" const kf::wayland::Module* kf_wayland_module() { return &kf::wayland::kModule; }
