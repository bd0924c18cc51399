// wayland_pick.cpp - the capture and background surfaces of every output, and the
// resolution of the choosing click.
#include "platform/wayland/wayland_pick.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <wayland-client.h>

#include <chrono>

#include "platform/shared/debug_trace.h"
#include "platform/wayland/wayland_foreign.h"
#include "platform/wayland/wayland_layer_shell.h"
#include "viewporter-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"

namespace kf::wayland {
namespace {

using Clock = std::chrono::steady_clock;

// How long the compositor may take to report the activation of the clicked window.
// sway and labwc report it within the click's round trip; a compositor that settles
// the focus in a transaction of its own (river) may take until the window has answered
// its configure.  Without an activation by then, the click chose nothing.
constexpr auto kActivationWait = std::chrono::milliseconds(300);
constexpr int kWaitStepMs = 5;

void OnLayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t w, uint32_t h) {
    static_cast<Pick*>(data)->OnConfigure(layer, serial, w, h);
}
// A layer surface of ours on an output that goes away is not always closed (sway and
// labwc send nothing); the output's global going is what counts (OutputsChanged).
void OnLayerClosed(void*, zwlr_layer_surface_v1*) {}
const zwlr_layer_surface_v1_listener kLayerListener = {OnLayerConfigure, OnLayerClosed};

uint32_t NowMs() {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

}  // namespace

Pick::Pick(Connection& c, Foreign& foreign) : c_(c), foreign_(foreign) {}

Pick::~Pick() {
    Disarm();
    if (vpointer_ != nullptr) zwlr_virtual_pointer_v1_destroy(vpointer_);
}

void Pick::Arm() {
    if (!armed_) {
        armed_ = true;
        for (const auto& o : c_.outputs) AddCover(*o);
    }
    pressed_ = pending_ = resolved_ = false;
    press_button_ = 0;
    record_ = PickRecord{};
    outcome_ = PickOutcome{};
    // The virtual pointer is made for each choice, before its click, so that the
    // compositor has it on the seat when the click is given back: a device kept from an
    // earlier choice may have been left behind by the outputs since (labwc 0.8 moves a
    // virtual pointer no more once every output has gone and one has come back).
    if (vpointer_ == nullptr && !foreign_.CanAskCompositor() && c_.pointer_manager != nullptr && c_.seat != nullptr)
        vpointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(c_.pointer_manager, c_.seat);
    wl_display_flush(c_.display);
}

void Pick::Disarm() {
    if (!armed_) return;
    armed_ = false;
    if (vpointer_ != nullptr) zwlr_virtual_pointer_v1_destroy(vpointer_);
    vpointer_ = nullptr;
    for (auto& cover : covers_) Uncover(*cover);
    covers_.clear();
    TraceLine("gone capture");
    wl_display_flush(c_.display);
}

void Pick::AddCover(const Output& output) {
    auto cover = std::make_unique<struct Cover>();
    cover->output_name = output.name;
    const uint32_t all_edges = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                               ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
    // The capture: layer top (the pad's frame's own, under the menu and the boxes).
    // Where the click is given back it asks for the keyboard when clicked (on demand):
    // a click that lands on a window takes the keyboard from it, which tells a click
    // on the active window (whose activation does not change) from a click on nothing
    // that takes the keyboard.
    cover->capture = wl_compositor_create_surface(c_.compositor);
    cover->capture_layer = zwlr_layer_shell_v1_get_layer_surface(c_.layer_shell, cover->capture, output.proxy,
                                                                 ZWLR_LAYER_SHELL_V1_LAYER_TOP, "keyflick-capture");
    zwlr_layer_surface_v1_add_listener(cover->capture_layer, &kLayerListener, this);
    zwlr_layer_surface_v1_set_anchor(cover->capture_layer, all_edges);
    zwlr_layer_surface_v1_set_exclusive_zone(cover->capture_layer, 0);
    const bool probe =
        !foreign_.CanAskCompositor() && zwlr_layer_surface_v1_get_version(cover->capture_layer) >=
                                            ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND_SINCE_VERSION;
    zwlr_layer_surface_v1_set_keyboard_interactivity(cover->capture_layer,
                                                     probe ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND
                                                           : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    zwlr_layer_surface_v1_set_size(cover->capture_layer, 0, 0);
    if (c_.viewporter != nullptr) cover->capture_viewport = wp_viewporter_get_viewport(c_.viewporter, cover->capture);
    wl_surface_commit(cover->capture);
    // The background: layer bottom, under every window, over the whole output.
    cover->ground = wl_compositor_create_surface(c_.compositor);
    cover->ground_layer = zwlr_layer_shell_v1_get_layer_surface(c_.layer_shell, cover->ground, output.proxy,
                                                                ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM, "keyflick-ground");
    zwlr_layer_surface_v1_add_listener(cover->ground_layer, &kLayerListener, this);
    zwlr_layer_surface_v1_set_anchor(cover->ground_layer, all_edges);
    zwlr_layer_surface_v1_set_exclusive_zone(cover->ground_layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(cover->ground_layer,
                                                     ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    zwlr_layer_surface_v1_set_size(cover->ground_layer, 0, 0);
    if (c_.viewporter != nullptr) cover->ground_viewport = wp_viewporter_get_viewport(c_.viewporter, cover->ground);
    wl_surface_commit(cover->ground);
    covers_.push_back(std::move(cover));
}

void Pick::Uncover(struct Cover& cover) {
    if (cover.capture_viewport != nullptr) wp_viewport_destroy(cover.capture_viewport);
    zwlr_layer_surface_v1_destroy(cover.capture_layer);
    wl_surface_destroy(cover.capture);
    FreeShmBuffer(&cover.capture_buffer);
    if (cover.ground_viewport != nullptr) wp_viewport_destroy(cover.ground_viewport);
    zwlr_layer_surface_v1_destroy(cover.ground_layer);
    wl_surface_destroy(cover.ground);
    FreeShmBuffer(&cover.ground_buffer);
}

void Pick::OutputsChanged() {
    if (!armed_) return;
    for (auto it = covers_.begin(); it != covers_.end();) {
        bool there = false;
        for (const auto& o : c_.outputs) there = there || o->name == (*it)->output_name;
        if (there) {
            ++it;
            continue;
        }
        if (pressed_ && (*it)->output_name == press_output_) record_.output_gone = true;
        Uncover(**it);
        it = covers_.erase(it);
    }
    for (const auto& o : c_.outputs) {
        bool covered = false;
        for (const auto& cover : covers_) covered = covered || cover->output_name == o->name;
        if (!covered) AddCover(*o);
    }
    wl_display_flush(c_.display);
}

const Output* Pick::CaptureOutput(wl_surface* surface) const {
    if (surface == nullptr) return nullptr;
    for (const auto& cover : covers_)
        if (cover->capture == surface) {
            for (const auto& o : c_.outputs)
                if (o->name == cover->output_name) return o.get();
        }
    return nullptr;
}

bool Pick::IsBackground(wl_surface* surface) const {
    if (surface == nullptr) return false;
    for (const auto& cover : covers_)
        if (cover->ground == surface) return true;
    return false;
}

const Output* Pick::PressOutput() const {
    for (const auto& o : c_.outputs)
        if (o->name == press_output_) return o.get();
    return nullptr;
}

void Pick::OnConfigure(zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t w, uint32_t h) {
    for (auto& cover : covers_) {
        const Output* o = nullptr;
        for (const auto& out : c_.outputs)
            if (out->name == cover->output_name) o = out.get();
        const int ow = o != nullptr ? o->screen.width : c_.screen.width;
        const int oh = o != nullptr ? o->screen.height : c_.screen.height;
        const int nw = w > 0 ? static_cast<int>(w) : ow, nh = h > 0 ? static_cast<int>(h) : oh;
        // Committed again only when the size changes: a commit on every configure makes
        // sway arrange the layer anew and configure again, without end.
        if (layer == cover->capture_layer) {
            zwlr_layer_surface_v1_ack_configure(layer, serial);
            if (!cover->capture_configured || nw != cover->capture_w || nh != cover->capture_h)
                cover->capture_dirty = true;
            cover->capture_configured = true;
            cover->capture_w = nw;
            cover->capture_h = nh;
        } else if (layer == cover->ground_layer) {
            zwlr_layer_surface_v1_ack_configure(layer, serial);
            if (!cover->ground_configured || nw != cover->ground_w || nh != cover->ground_h) cover->ground_dirty = true;
            cover->ground_configured = true;
            cover->ground_w = nw;
            cover->ground_h = nh;
        }
    }
}

// Transparent: one pixel stretched over the output where the compositor can scale a
// buffer, else a buffer as large as the output.
void Pick::Show(wl_surface* surface, wp_viewport* viewport, ShmBuffer* buffer, int w, int h, const char* what) {
    const int bw = viewport != nullptr ? 1 : w, bh = viewport != nullptr ? 1 : h;
    if (buffer->buffer == nullptr || buffer->width != bw || buffer->height != bh) {
        FreeShmBuffer(buffer);
        if (!MakeShmBuffer(c_.shm, bw, bh, buffer)) return;
    }
    if (viewport != nullptr) wp_viewport_set_destination(viewport, w, h);
    wl_surface_attach(surface, buffer->buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, bw, bh);
    wl_surface_commit(surface);
    TraceLine("shown %s 0 0 %d %d", what, w, h);
}

void Pick::Present() {
    for (auto& cover : covers_) {
        if (cover->capture_configured && cover->capture_dirty) {
            Show(cover->capture, cover->capture_viewport, &cover->capture_buffer, cover->capture_w, cover->capture_h,
                 "capture");
            cover->capture_dirty = false;
        }
        if (cover->ground_configured && cover->ground_dirty) {
            Show(cover->ground, cover->ground_viewport, &cover->ground_buffer, cover->ground_w, cover->ground_h,
                 "ground");
            cover->ground_dirty = false;
        }
    }
}

// Only mouse button 1 chooses; any other button that goes down while it is held, or a
// second press of it before the first was resolved, leaves the choice in doubt.
void Pick::Press(wl_surface* capture, int x, int y, int button) {
    if (resolved_) return;
    if (pressed_) {
        record_.second_press = true;
        return;
    }
    if (button != 1) return;
    const Output* o = CaptureOutput(capture);
    if (o == nullptr) return;
    pressed_ = true;
    press_button_ = button;
    press_output_ = o->name;
    press_x_ = x;
    press_y_ = y;
}

void Pick::Release(int button) {
    if (pressed_ && !resolved_ && button == press_button_) pending_ = true;
}

void Pick::Settle(HWND ours) {
    pending_ = false;
    resolved_ = true;
    outcome_ = PickOutcome{ours, nullptr};
}

PickOutcome Pick::Resolve() {
    pending_ = false;
    resolved_ = true;
    const Output* o = PressOutput();
    if (o == nullptr) record_.output_gone = true;
    if (record_.second_press || record_.output_gone) {
        outcome_ = DecidePick(record_);
    } else if (foreign_.CanAskCompositor() && !o->placed) {
        // The compositor is asked at a point of its layout, which a point of an output
        // whose place it has not told is not.
        outcome_ = PickOutcome{0,
                               "the compositor has not said where the screen of the click lies among its "
                               "screens, so the pad cannot tell which window was clicked and chose none"};
    } else if (foreign_.CanAskCompositor()) {
        const HWND found = foreign_.ToplevelAt(int64_t{o->x} + press_x_, int64_t{o->y} + press_y_);
        outcome_ = found != 0 ? PickOutcome{found, nullptr}
                              : PickOutcome{0, "the click was on no window, so no window was chosen"};
    } else {
        if (!Replay()) record_.cannot_replay = vpointer_ == nullptr;
        outcome_ = DecidePick(record_);
    }
    LetThrough();
    return outcome_;
}

bool Pick::RoundTrip() {
    if (wl_display_roundtrip(c_.display) < 0) c_.Lost();
    return true;
}

void Pick::LetThrough() {
    for (auto& cover : covers_) {
        wl_region* none = wl_compositor_create_region(c_.compositor);
        wl_surface_set_input_region(cover->capture, none);
        wl_region_destroy(none);
        wl_surface_commit(cover->capture);
    }
    wl_display_flush(c_.display);
}

// The activations are counted from the moment the capture lets the pointer through:
// with focus following the mouse the window under the pointer is activated by the
// pointer's first move onto it, before the click.
bool Pick::Replay() {
    if (vpointer_ == nullptr) return false;
    const Output* o = PressOutput();
    const bool keyboard_on_capture = keyboard_focus && CaptureOutput(keyboard_focus()) != nullptr;
    foreign_.Watch(&record_);
    LetThrough();
    // A move of one pixel and back, the other way at the output's right edge.
    const wl_fixed_t dx = wl_fixed_from_int(press_x_ + 1 < o->screen.width ? 1 : -1);
    zwlr_virtual_pointer_v1_motion(vpointer_, NowMs(), dx, 0);
    zwlr_virtual_pointer_v1_frame(vpointer_);
    zwlr_virtual_pointer_v1_motion(vpointer_, NowMs(), -dx, 0);
    zwlr_virtual_pointer_v1_frame(vpointer_);
    RoundTrip();
    wl_surface* over = pointer_focus ? pointer_focus() : nullptr;
    if (IsBackground(over)) {
        record_.background = true;
    } else if (CaptureOutput(over) != nullptr) {
        record_.still_on_capture = true;
    } else if (PressOutput() == nullptr) {
        record_.output_gone = true;
    } else {
        zwlr_virtual_pointer_v1_button(vpointer_, NowMs(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(vpointer_);
        zwlr_virtual_pointer_v1_button(vpointer_, NowMs(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(vpointer_);
        RoundTrip();
        // The toplevels' states come on the Foreign part's queue: read them, and once
        // more for their done, which wlroots sends from an idle callback.
        foreign_.WatchStep();
        foreign_.WatchStep();
        const auto until = Clock::now() + kActivationWait;
        auto keyboard_left = [&] { return keyboard_on_capture && CaptureOutput(keyboard_focus()) == nullptr; };
        while (!foreign_.ActivationSeen() && !keyboard_left() && Clock::now() < until) {
            poll(nullptr, 0, kWaitStepMs);
            RoundTrip();
            foreign_.WatchStep();
        }
        record_.keyboard_left = keyboard_left();
    }
    foreign_.Watch(nullptr);
    return true;
}

}  // namespace kf::wayland
