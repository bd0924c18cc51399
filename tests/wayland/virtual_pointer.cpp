// virtual_pointer.cpp - a pointer device for the Wayland tests' sessions.  A headless
// compositor has no input device, so its seat offers no pointer, and no client ever
// sees a click.  This tool makes a virtual pointer on the seat, prints "ready" once
// the seat offers a pointer to its clients, and keeps the device until it is ended
// (SIGTERM) or the compositor goes away.  The clicks themselves come from the
// compositor's own cursor (swaymsg seat - cursor ...), as a user's would.
//
//   virtual_pointer    (in a session of tests/wayland/wayland_session.sh)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client.h"

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
    bool pointer_offered = false;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && g->seat == nullptr) {
        g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, version < 5 ? version : 5));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        g->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnCapabilities(void* data, wl_seat*, uint32_t caps) {
    static_cast<Globals*>(data)->pointer_offered = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

int Fail(const char* what) {
    std::fprintf(stderr, "virtual_pointer: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return Fail("cannot connect to the Wayland display (WAYLAND_DISPLAY)");
    Globals g;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &g);
    if (wl_display_roundtrip(display) < 0) return Fail("the compositor went away");
    if (g.seat == nullptr) return Fail("the compositor offers no seat");
    if (g.manager == nullptr) return Fail("the compositor offers no zwlr_virtual_pointer_manager_v1");
    wl_seat_add_listener(g.seat, &kSeatListener, &g);
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.manager, g.seat);
    while (!g.pointer_offered) {
        if (wl_display_dispatch(display) < 0) return Fail("the compositor went away before it offered the pointer");
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (wl_display_dispatch(display) >= 0) {
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_disconnect(display);
    return 0;
}
