// virtual_pointer.cpp - a pointer device for the Wayland tests' sessions.  A headless
// compositor has no input device, so its seat offers no pointer, and no client ever
// sees a click.  This tool makes a virtual pointer on the seat, prints "ready" once
// the seat offers a pointer to its clients, and keeps the device until it is ended
// (SIGTERM) or the compositor goes away.  On sway the clicks may come from the
// compositor's own cursor (swaymsg seat - cursor ...); a compositor without such an
// IPC (labwc) is clicked through this device, by commands on standard input, one a
// line, each answered with "ok" once the compositor has handled it (a round trip):
//
//   abs X Y      the cursor to X Y of the compositor's layout (logical pixels: the
//                union of the outputs, as xdg-output tells their places)
//   down [right], up [right]   mouse button 1 (or the right one) pressed, released
//   click X Y [right]          abs X Y, then a press and a release of the button; before
//                the press it prints "pressed US" (the wall clock in microseconds since
//                the epoch, as the pad's trace stamps its lines), for the bench
//
// At the end of its standard input it keeps the device until it is ended.
//
//   virtual_pointer    (in a session of tests/wayland/wayland_session.sh)
#include <linux/input-event-codes.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

namespace {

struct Output {
    uint32_t name = 0;
    wl_output* output = nullptr;
    zxdg_output_v1* xdg = nullptr;
    int x = 0, y = 0, w = 0, h = 0;  // its place in the layout
};

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
    zxdg_output_manager_v1* xdg_manager = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
    bool pointer_offered = false;
};

void XdgPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    static_cast<Output*>(data)->x = x;
    static_cast<Output*>(data)->y = y;
}
void XdgSize(void* data, zxdg_output_v1*, int32_t w, int32_t h) {
    static_cast<Output*>(data)->w = w;
    static_cast<Output*>(data)->h = h;
}
void XdgDone(void*, zxdg_output_v1*) {}
void XdgName(void*, zxdg_output_v1*, const char*) {}
void XdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgListener = {XdgPosition, XdgSize, XdgDone, XdgName, XdgDescription};

void Listen(Globals* g, Output* o) {
    if (g->xdg_manager == nullptr || o->xdg != nullptr) return;
    o->xdg = zxdg_output_manager_v1_get_xdg_output(g->xdg_manager, o->output);
    zxdg_output_v1_add_listener(o->xdg, &kXdgListener, o);
}

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && g->seat == nullptr) {
        g->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, version < 5 ? version : 5));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        g->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && g->xdg_manager == nullptr) {
        g->xdg_manager = static_cast<zxdg_output_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, version < 3 ? version : 3));
        for (auto& o : g->outputs) Listen(g, o.get());
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto o = std::make_unique<Output>();
        o->name = name;
        o->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
        Listen(g, o.get());
        g->outputs.push_back(std::move(o));
    }
}
void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto& outputs = static_cast<Globals*>(data)->outputs;
    outputs.erase(std::remove_if(outputs.begin(), outputs.end(), [&](const auto& o) { return o->name == name; }),
                  outputs.end());
}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnCapabilities(void* data, wl_seat*, uint32_t caps) {
    static_cast<Globals*>(data)->pointer_offered = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

uint32_t NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

long long WallUs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// One command of standard input; false when the compositor has gone.
bool Run(wl_display* display, Globals& g, zwlr_virtual_pointer_v1* pointer, const std::string& line) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (wl_display_roundtrip(display) < 0) return false;  // the outputs as they are now
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (const auto& o : g.outputs) {
        if (o->w <= 0 || o->h <= 0) continue;
        x0 = first ? o->x : std::min(x0, o->x);
        y0 = first ? o->y : std::min(y0, o->y);
        x1 = first ? o->x + o->w : std::max(x1, o->x + o->w);
        y1 = first ? o->y + o->h : std::max(y1, o->y + o->h);
        first = false;
    }
    auto move = [&](int x, int y) {
        if (x1 <= x0 || y1 <= y0) return;
        zwlr_virtual_pointer_v1_motion_absolute(pointer, NowMs(), static_cast<uint32_t>(std::max(0, x - x0)),
                                                static_cast<uint32_t>(std::max(0, y - y0)),
                                                static_cast<uint32_t>(x1 - x0), static_cast<uint32_t>(y1 - y0));
        zwlr_virtual_pointer_v1_frame(pointer);
    };
    std::string which;
    auto button = [&](bool down) {
        zwlr_virtual_pointer_v1_button(pointer, NowMs(), which == "right" ? BTN_RIGHT : BTN_LEFT,
                                       down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
    };
    int x = 0, y = 0;
    if (cmd == "abs" && in >> x >> y) {
        move(x, y);
    } else if (cmd == "down" || cmd == "up") {
        in >> which;
        button(cmd == "down");
    } else if (cmd == "click" && in >> x >> y) {
        in >> which;
        move(x, y);
        if (wl_display_roundtrip(display) < 0) return false;  // the cursor is there before the press
        std::printf("pressed %lld\n", WallUs());
        button(true);
        button(false);
    } else {
        std::printf("unknown %s\n", line.c_str());
    }
    if (wl_display_roundtrip(display) < 0) return false;
    std::printf("ok\n");
    std::fflush(stdout);
    return true;
}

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
    std::string line;
    while (std::getline(std::cin, line))
        if (!Run(display, g, pointer, line)) return Fail("the compositor went away");
    while (wl_display_dispatch(display) >= 0) {
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_disconnect(display);
    return 0;
}
