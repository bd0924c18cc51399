// wayland_kwin_layout.cpp - the seat's keymap, read once by a connection of its own.
#include "platform/wayland/wayland_kwin_layout.h"

#include "platform/wayland/wayland_path.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kf::wayland {
namespace {

// Opens a short-lived Wayland connection of its own and loads the seat's keymap into the caller's
// LayoutKeys. The registry listener notes the offered interfaces and binds the first seat, the
// seat's capabilities lead to a keyboard, and the keyboard's keymap event brings the text. The
// listeners share one Reader on the stack of ReadKwinLayout; they run inside its round trips, and
// the display is disconnected before that frame ends.
struct Reader {
    std::vector<std::string> offered;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    LayoutKeys* keys = nullptr;
    bool keymap = false;
};

void OnKeymap(void* d, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    auto* r = static_cast<Reader*>(d);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            const char* chars = static_cast<const char*>(text);
            // strnlen stops at the null or at the end of the mapping, whichever comes first: a
            // size of 6 that counts the null loads 5 characters. Load copies the text, so the
            // mapping can go straight after.
            r->keymap = r->keys->Load(chars, strnlen(chars, size));
            munmap(text, size);
        }
    }
    // The descriptor that comes with the event is ours to close, also when the format is another
    // one or the mapping fails.
    close(fd);
}
void OnEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void OnLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnEnter, OnLeave, OnKey, OnModifiers, OnRepeat};

void OnCaps(void* d, wl_seat* seat, uint32_t caps) {
    auto* r = static_cast<Reader*>(d);
    // Capabilities can be announced again; the test keeps the first keyboard instead of making a
    // second.
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !r->keyboard) {
        r->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(r->keyboard, &kKeyboardListener, r);
    }
}
void OnName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {OnCaps, OnName};

void OnGlobal(void* d, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* r = static_cast<Reader*>(d);
    r->offered.emplace_back(interface);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !r->seat) {
        // Version 1 is enough for the capabilities and the keymap; the name and repeat events came
        // with later versions, so their handlers only fill the tables.
        r->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        wl_seat_add_listener(r->seat, &kSeatListener, r);
    }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

bool ReadKwinLayout(LayoutKeys* keys) {
    const char* display_kind = std::getenv("KEYFLICK_DISPLAY");
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    // Without this test an unset WAYLAND_DISPLAY would make wl_display_connect try its default
    // socket.
    if ((display_kind && std::strcmp(display_kind, "x11") == 0) || !socket || socket[0] == '\0') return false;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return false;
    Reader r;
    r.keys = keys;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &r);
    // The first round trip ends after the globals are announced, so the path is chosen from the
    // full list.
    bool ok = wl_display_roundtrip(display) >= 0 &&
              ChoosePath(r.offered, std::getenv("KEYFLICK_PATH"), "").path == Path::Kwin;
    // the seat's capabilities, then the keymap: a round trip each, within a second
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (ok && !r.keymap && std::chrono::steady_clock::now() < until) ok = wl_display_roundtrip(display) >= 0;
    if (r.keyboard) wl_keyboard_destroy(r.keyboard);
    if (r.seat) wl_seat_destroy(r.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return ok && r.keymap;
}

}  // namespace kf::wayland
