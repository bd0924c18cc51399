// wayland_connection.cpp - the registry, the globals, the seat and the output.
#include "platform/wayland/wayland_connection.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fractional-scale-v1-client.h"
#include "platform/shared/debug_trace.h"
#include "platform/wayland/wayland_layer_shell.h"
#include "viewporter-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

namespace kf::wayland {

// Connects to the compositor, binds the globals the pad uses and keeps track of its seat and
// outputs. Registry events fill the Connection; seat and output events then land in its public
// fields and in the Output records, and OutputDone turns an output's collected values into a
// Screen. One output is the pad's, and PadScreen copies its screen into the Connection and reports
// changes. The constructor needs two roundtrips, one for the globals and one for what the bound
// objects then send, and holds the output callbacks back until both are done. ProbeCompositor asks
// what is offered over a connection of its own.
const char* const (&kRequiredGlobals)[3] = kWlrootsGlobals;

// The result keeps the order of kRequiredGlobals, and a global offered more than once makes no
// difference.
std::vector<std::string> MissingGlobals(const std::vector<std::string>& offered) {
    std::vector<std::string> missing;
    for (const char* name : kRequiredGlobals) {
        bool found = false;
        for (const std::string& o : offered) found = found || o == name;
        if (!found) missing.emplace_back(name);
    }
    return missing;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        // The last name is joined with "and", the earlier ones with commas: "a", "a and b", "a, b
        // and c". No names give an empty string.
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

namespace {

void ProbeGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    static_cast<std::vector<std::string>*>(data)->emplace_back(interface);
}
void ProbeGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kProbeListener = {ProbeGlobal, ProbeGlobalRemove};

}  // namespace

CompositorProbe ProbeCompositor() {
    CompositorProbe probe;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return probe;
    std::vector<std::string> offered;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kProbeListener, &offered);
    // One roundtrip is enough: the registry announces the present globals before the reply to the
    // sync. The listener writes into the local vector, so the registry is destroyed before this
    // function returns.
    probe.connected = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    const PathChoice path = ChoosePath(offered, std::getenv("KEYFLICK_PATH"), OwnExecutable());
    probe.missing = path.missing;
    probe.why = path.why;
    probe.fatal = path.fatal;
    return probe;
}

namespace {

// Binding above the offered version is a protocol error, and going above the wanted one could
// bring events the listeners here have no handler for. Offered 9 and wanted 5 gives 5; offered 3
// gives 3.
uint32_t Version(uint32_t offered, uint32_t wanted) { return offered < wanted ? offered : wanted; }

// ---- seat ----
void SeatCaps(void* data, wl_seat*, uint32_t caps) { static_cast<Connection*>(data)->SeatCapabilities(caps); }
// Must exist although it does nothing: a seat sends its name from version 2 on, and libwayland
// aborts on an event whose handler is null.
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {SeatCaps, SeatName};

// ---- output ----
Output* OutputData(void* data) { return static_cast<Output*>(data); }
void OutputGeometry(void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                    int32_t transform) {
    OutputData(data)->transform = transform;
}
void OutputMode(void* data, wl_output*, uint32_t flags, int32_t w, int32_t h, int32_t) {
    // An output may list other modes as well; only the one in use counts for its size.
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    OutputData(data)->mode_w = w;
    OutputData(data)->mode_h = h;
}
void OutputDoneEvent(void* data, wl_output*) { OutputData(data)->c->OutputDone(*OutputData(data)); }
// OutputDone divides by the scale, so it is kept at 1 or more.
void OutputScale(void* data, wl_output*, int32_t factor) { OutputData(data)->scale = factor > 0 ? factor : 1; }
void OutputName(void*, wl_output*, const char*) {}
void OutputDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDoneEvent,
                                            OutputScale,    OutputName, OutputDescription};

// ---- xdg_output: the output's place and logical size in the compositor's layout ----
void XdgPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    OutputData(data)->x = x;
    OutputData(data)->y = y;
    OutputData(data)->placed = true;
}
void XdgSize(void* data, zxdg_output_v1*, int32_t w, int32_t h) {
    OutputData(data)->logical_w = w;
    OutputData(data)->logical_h = h;
}
// Version 3 ends a change with wl_output.done alone; before it, with this done too.
void XdgDone(void* data, zxdg_output_v1*) { OutputData(data)->c->OutputDone(*OutputData(data)); }
void XdgName(void*, zxdg_output_v1*, const char*) {}
void XdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {XdgPosition, XdgSize, XdgDone, XdgName, XdgDescription};

// ---- registry ----
void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* c = static_cast<Connection*>(data);
    // Every interface is noted, bound or not, because the path choice and the check for basic
    // globals work from this list.
    c->offered.emplace_back(interface);
    // The null test here and in the branches below lets the first global of a kind win, so a
    // second announcement cannot overwrite a bound proxy. Outputs have no such test: each one is
    // added.
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && c->compositor == nullptr) {
        c->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, Version(version, 4)));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && c->shm == nullptr) {
        c->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && c->seat == nullptr) {
        c->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, Version(version, 5)));
        wl_seat_add_listener(c->seat, &kSeatListener, c);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        c->AddOutput(name, version);
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0 && c->fractional == nullptr) {
        c->fractional = static_cast<wp_fractional_scale_manager_v1*>(
            wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0 &&
               c->pointer_manager == nullptr) {
        c->pointer_manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, Version(version, 2)));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && c->layer_shell == nullptr) {
        c->layer_shell = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, Version(version, 4)));
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && c->output_manager == nullptr) {
        c->output_manager = static_cast<zxdg_output_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, Version(version, 2)));
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && c->viewporter == nullptr) {
        c->viewporter = static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
    }
}
// Only outputs are looked up by this name; the removal of another kind of global finds no match
// and changes nothing.
void GlobalRemove(void* data, wl_registry*, uint32_t name) { static_cast<Connection*>(data)->RemoveGlobal(name); }
const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

}  // namespace

Connection::Connection() {
    display = wl_display_connect(nullptr);
    if (display == nullptr) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        std::fprintf(stderr, "keyflick: cannot connect to the Wayland compositor \"%s\"\n",
                     name != nullptr ? name : "wayland-0");
        std::exit(1);
    }
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, this);
    if (wl_display_roundtrip(display) < 0) Lost();
    for (auto& o : outputs) {  // those announced before the manager
        // AddOutput has already done this for outputs announced after the manager; the null test
        // keeps them from getting a second xdg_output.
        if (o->xdg == nullptr && output_manager != nullptr) {
            o->xdg = zxdg_output_manager_v1_get_xdg_output(output_manager, o->proxy);
            zxdg_output_v1_add_listener(o->xdg, &kXdgOutputListener, o.get());
        }
    }
    // the seat's capabilities, the outputs' modes, scales, places and logical sizes
    if (wl_display_roundtrip(display) < 0) Lost();
    // Works out each size from what has arrived even where no done event came, as with a version 1
    // wl_output, which has none.
    for (auto& o : outputs) OutputDone(*o);
    PadScreen();
    // From here on, changes to the outputs reach the callbacks; the events of the setup above do
    // not.
    started = true;
    const PathChoice chosen = ChoosePath(offered, std::getenv("KEYFLICK_PATH"), OwnExecutable());
    path = chosen.path;
    std::vector<std::string> missing = chosen.missing;
    // These two are checked apart from the chosen path and join its missing names, so that one
    // message can list them all.
    for (const char* basic : {"wl_compositor", "wl_shm"}) {
        bool found = false;
        for (const std::string& o : offered) found = found || o == basic;
        if (!found) missing.emplace_back(basic);
    }
    // A reason given by the path choice is printed instead of the list of missing names.
    if (!chosen.why.empty()) {
        std::fprintf(stderr, "keyflick: %s; the pad cannot run on this Wayland compositor\n", chosen.why.c_str());
        std::exit(1);
    }
    if (!missing.empty()) {
        std::fprintf(stderr, "keyflick: the Wayland compositor offers no %s; the pad cannot run on it\n",
                     JoinNames(missing).c_str());
        std::exit(1);
    }
}

// The proxies belong to the display connection, so all of them go before it is closed. The
// xdg_outputs go before their wl_outputs and their manager, and the flush sends the queued destroy
// requests while there is still a connection.
Connection::~Connection() {
    if (pointer != nullptr) wl_pointer_destroy(pointer);
    if (keyboard != nullptr) wl_keyboard_destroy(keyboard);
    for (auto& o : outputs) {
        if (o->xdg != nullptr) zxdg_output_v1_destroy(o->xdg);
        wl_output_destroy(o->proxy);
    }
    if (output_manager != nullptr) zxdg_output_manager_v1_destroy(output_manager);
    if (pointer_manager != nullptr) zwlr_virtual_pointer_manager_v1_destroy(pointer_manager);
    if (fractional != nullptr) wp_fractional_scale_manager_v1_destroy(fractional);
    if (viewporter != nullptr) wp_viewporter_destroy(viewporter);
    if (layer_shell != nullptr) zwlr_layer_shell_v1_destroy(layer_shell);
    if (seat != nullptr) wl_seat_destroy(seat);
    if (shm != nullptr) wl_shm_destroy(shm);
    if (compositor != nullptr) wl_compositor_destroy(compositor);
    if (registry != nullptr) wl_registry_destroy(registry);
    wl_display_flush(display);
    wl_display_disconnect(display);
}

void Connection::Lost() const {
    int error = wl_display_get_error(display);
    // With no error recorded on the display, EPIPE supplies the text, so the message does not
    // claim success. This function does not return, so callers need no handling after it.
    std::fprintf(stderr, "keyflick: the Wayland compositor has gone away (%s)\n",
                 std::strerror(error != 0 ? error : EPIPE));
    std::exit(1);
}

// The event carries the full set of capabilities, which is compared with the proxies held. A
// repeated set therefore changes nothing, and on_seat_change runs once even when pointer and
// keyboard change together.
void Connection::SeatCapabilities(unsigned caps) {
    bool has_pointer = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
    bool has_keyboard = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    bool changed = false;
    if (has_pointer && pointer == nullptr) {
        pointer = wl_seat_get_pointer(seat);
        changed = true;
    } else if (!has_pointer && pointer != nullptr) {
        // The release request exists only from a certain version of the object; before it, just
        // the local proxy can be destroyed.
        if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
            wl_pointer_release(pointer);
        else
            wl_pointer_destroy(pointer);
        pointer = nullptr;
        changed = true;
    }
    if (has_keyboard && keyboard == nullptr) {
        keyboard = wl_seat_get_keyboard(seat);
        changed = true;
    } else if (!has_keyboard && keyboard != nullptr) {
        if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
            wl_keyboard_release(keyboard);
        else
            wl_keyboard_destroy(keyboard);
        keyboard = nullptr;
        changed = true;
    }
    if (changed && on_seat_change) on_seat_change();
}

void Connection::AddOutput(uint32_t name, uint32_t version) {
    auto o = std::make_unique<Output>();
    o->c = this;
    o->name = name;
    o->proxy = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, Version(version, 2)));
    // The listener keeps the Output's address. The record lives on the heap behind a unique_ptr,
    // so it stays put when the vector grows.
    wl_output_add_listener(o->proxy, &kOutputListener, o.get());
    if (output_manager != nullptr) {
        o->xdg = zxdg_output_manager_v1_get_xdg_output(output_manager, o->proxy);
        zxdg_output_v1_add_listener(o->xdg, &kXdgOutputListener, o.get());
    }
    outputs.push_back(std::move(o));
    // The first output becomes the pad's, and so does the next to come after all have gone. Its
    // screen is filled in later by OutputDone, which also calls PadScreen.
    if (pad_ == nullptr) {
        pad_ = outputs.back().get();
        output = pad_->proxy;
    }
}

// An output that goes away takes none of the pad's surfaces with it as far as the
// compositor tells (sway and labwc send no closed for a layer surface on it): the pad
// moves what it had there itself.
void Connection::RemoveGlobal(uint32_t name) {
    for (auto it = outputs.begin(); it != outputs.end(); ++it) {
        Output* o = it->get();
        if (o->name != name) continue;
        // Taken before the erase, which frees the Output that o points to.
        const bool was_pad = o == pad_;
        if (o->xdg != nullptr) zxdg_output_v1_destroy(o->xdg);
        wl_output_destroy(o->proxy);
        outputs.erase(it);
        if (was_pad) {
            // The first output left takes over. With none left, PadScreen returns at once and the
            // last screen stays.
            pad_ = outputs.empty() ? nullptr : outputs.front().get();
            output = pad_ != nullptr ? pad_->proxy : nullptr;
            PadScreen();
        }
        // Runs after the list and the pad's output are up to date, so the callback sees the new
        // state. The flag tells it whether the pad's own output was the one that went.
        if (started && on_outputs_change) on_outputs_change(was_pad);
        return;
    }
}

// The pointer is good only until that output is removed; a proxy not in the list gives nullptr.
Output* Connection::OutputOf(wl_output* proxy) const {
    for (const auto& o : outputs)
        if (o->proxy == proxy) return o.get();
    return nullptr;
}

// An unknown proxy or the present output is ignored. The move does not call on_outputs_change, and
// on_screen_change runs only if the new output's size or scale differs.
void Connection::SetPadOutput(wl_output* proxy) {
    Output* o = OutputOf(proxy);
    if (o == nullptr || o == pad_) return;
    pad_ = o;
    output = o->proxy;
    PadScreen();
}

// The logical size: xdg-output's when it says, else the mode divided by the scale
// (turned a quarter for a rotated output).
void Connection::OutputDone(Output& o) {
    // Starting from the old screen keeps its size when neither a logical size nor a mode is known.
    Screen next = o.screen;
    next.scale = o.scale;
    if (o.logical_w > 0 && o.logical_h > 0) {
        next.width = o.logical_w;
        next.height = o.logical_h;
    } else if (o.mode_w > 0 && o.mode_h > 0) {
        // Odd transforms are the quarter turns, flipped or not. A 1920 x 1080 mode turned this way
        // at scale 2 gives 540 x 960.
        bool turned = (o.transform & 1) != 0;
        next.width = (turned ? o.mode_h : o.mode_w) / o.scale;
        next.height = (turned ? o.mode_w : o.mode_h) / o.scale;
    }
    o.screen = next;
    o.done = true;
    // The pad's screen is brought up to date first, so that on_outputs_change finds it current.
    // That callback runs on every done event after the start, even if no value differs.
    if (&o == pad_) PadScreen();
    if (started && on_outputs_change) on_outputs_change(false);
}

// "pad output X Y W H SCALE": the pad's output is that one now (its place in the
// layout, its logical size and scale).
void Connection::PadScreen() {
    if (pad_ == nullptr) return;  // no output left: the last screen stands until one comes
    const Screen next = pad_->screen;
    const bool changed = next.width != screen.width || next.height != screen.height || next.scale != screen.scale;
    // A new position alone is traced but does not count as a screen change: moving between two
    // outputs of equal size and scale writes a line without calling on_screen_change. The traced_
    // flag makes sure the first one is written, whatever its position.
    if (changed || pad_->x != traced_x_ || pad_->y != traced_y_ || !traced_) {
        TraceLine("pad output %d %d %d %d %d", pad_->x, pad_->y, next.width, next.height, next.scale);
        traced_x_ = pad_->x;
        traced_y_ = pad_->y;
        traced_ = true;
    }
    // Stored before the callback, which can then read the new size from the Connection.
    screen = next;
    if (changed && started && on_screen_change) on_screen_change();
}

}  // namespace kf::wayland
