// wayland_loader.cpp - keyflick-wayland.so found beside the executable and loaded.
#include "platform/choice/wayland_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

#include "window/version.h"

namespace kf::choice {
namespace {

// The folder of the running executable, "" when the kernel does not say.
std::string ExecutableFolder() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = '\0';
    char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return "";
    *slash = '\0';
    return path;
}

const wayland::Module* Load(std::string* why) {
    std::string folder = ExecutableFolder();
    if (folder.empty()) {
        *why = "the executable's own folder is unknown (/proc/self/exe)";
        return nullptr;
    }
    std::string file = folder + "/" + KEYFLICK_MODULE_DIR + "/" + wayland::kModuleFile;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        *why = error != nullptr ? error : file + ": not loaded";
        return nullptr;
    }
    using Entry = const wayland::Module* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, wayland::kModuleEntry));
    const wayland::Module* module = entry != nullptr ? entry() : nullptr;
    if (module == nullptr) {
        *why = file + ": not a display module of keyflick";
    } else if (std::strcmp(module->build, KEYFLICK_VERSION) != 0) {
        *why = file + ": of keyflick " + module->build + ", not of this keyflick " + KEYFLICK_VERSION;
        module = nullptr;
    }
    // A module that is not used stays loaded: its code may have registered handlers
    // (at exit) already, which must not outlive it.
    return module;
}

}  // namespace

const wayland::Module* LoadWaylandModule(std::string* why) {
    static std::string failed;
    static const wayland::Module* module = Load(&failed);
    if (module == nullptr) *why = failed;
    return module;
}

}  // namespace kf::choice
