// wayland_module.h - the Wayland display as a module of its own, keyflick-wayland.so,
// which keyflick loads (platform/choice/wayland_loader.cpp) only when it may run on
// Wayland: an X11 run maps none of the libraries that the Wayland display draws with.
//
// The module gives one C function, kf_wayland_module, which answers the table below.
// It carries its own copy of the code that every display shares (platform/shared)
// and of the C++ runtime, all hidden; the window system (platform/core) it finds in
// the executable, which exports it for the module.  Only plain types cross: a probe of
// the compositor, and the display as the core's interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/display.h"

namespace kf::wayland {

constexpr std::size_t kMaxMissingGlobals = 8;

// What a look at the compositor found: whether one answered, the required globals
// that it lacks, and what to say instead of them (the way that KEYFLICK_PATH forces
// cannot be taken, KWin has not granted its globals), with whether the pad must end
// rather than carry on through X11 (texts that stay valid for the life of the module).
struct ModuleProbe {
    bool connected = false;
    std::size_t missing_count = 0;
    const char* missing[kMaxMissingGlobals] = {};
    const char* why = "";
    bool fatal = false;
};

struct Module {
    // KEYFLICK_VERSION of the module's build: the loader refuses a module of another
    // version, whose calls into the core might not match the executable's.
    const char* build;
    void (*probe)(ModuleProbe* out);  // connects, reads the registry, disconnects
    Display* (*display)();            // the one Wayland display, made at the first call
    // For the profile checker: true when the pad would type through KWin here, with the
    // layout's group names (cut to names_size - 1 bytes) in names; then can_type tells
    // whether a keysym is typed alike in every group of that layout.
    bool (*kwin_layout)(char* names, std::size_t names_size);
    bool (*can_type)(std::uint32_t keysym);
};

// The name that the loader looks up, and the module's file name.
constexpr const char kModuleEntry[] = "kf_wayland_module";
constexpr const char kModuleFile[] = "keyflick-wayland.so";

}  // namespace kf::wayland

extern "C" const kf::wayland::Module* kf_wayland_module();
