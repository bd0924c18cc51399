// wayland_loader.h - keyflick-wayland.so (platform/wayland/wayland_module.h) loaded
// from the executable's own installation: the module folder, given relative to the
// executable's folder when it was built, is the same in the build tree and in the
// installed package.  Never from a path of the environment: a program that types
// into other windows loads no code that its user's environment names.
#pragma once

#include <string>

#include "platform/wayland/wayland_module.h"

namespace kf::choice {

// The module, loaded at the first call; null, with *why saying what failed (the file
// and the loader's reason, or a module of another build), when it cannot be used.
const wayland::Module* LoadWaylandModule(std::string* why);

}  // namespace kf::choice
