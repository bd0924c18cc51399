// wayland_overlay.cpp - the overlay's layer surface and its transparent buffer.
#include "platform/wayland/wayland_overlay.h"

#include <wayland-client.h>

#include "platform/shared/debug_trace.h"
#include "platform/wayland/wayland_layer_shell.h"
#include "viewporter-client.h"

namespace kf::wayland {
namespace {

void Configure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t w, uint32_t h) {
    static_cast<Overlay*>(data)->OnConfigure(serial, w, h);
}
void Closed(void*, zwlr_layer_surface_v1*) {}
const zwlr_layer_surface_v1_listener kListener = {Configure, Closed};

}  // namespace

Overlay::~Overlay() {
    if (viewport_ != nullptr) wp_viewport_destroy(viewport_);
    if (layer_ != nullptr) zwlr_layer_surface_v1_destroy(layer_);
    if (surface_ != nullptr) wl_surface_destroy(surface_);
    FreeShmBuffer(&buffer_);
}

void Overlay::Want(bool wanted) {
    if (wanted && surface_ == nullptr) {
        surface_ = wl_compositor_create_surface(c_.compositor);
        // Layer top, the pad's frame's own, under the layer of the menu and the boxes:
        // compositors differ in how they stack the surfaces of one layer (sway 1.7 keeps
        // the oldest on top), and the menu must take its own clicks over the overlay.
        // The frame may lie over the overlay or under it: a press on it while the
        // capture is held goes to the capture all the same (the pointer's buttons).
        layer_ = zwlr_layer_shell_v1_get_layer_surface(c_.layer_shell, surface_, c_.output,
                                                       ZWLR_LAYER_SHELL_V1_LAYER_TOP, "keyflick-capture");
        zwlr_layer_surface_v1_add_listener(layer_, &kListener, this);
        zwlr_layer_surface_v1_set_anchor(layer_,
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
        zwlr_layer_surface_v1_set_size(layer_, 0, 0);
        if (c_.viewporter != nullptr) viewport_ = wp_viewporter_get_viewport(c_.viewporter, surface_);
        wl_surface_commit(surface_);
        configured_ = false;
    } else if (!wanted && surface_ != nullptr) {
        TraceLine("gone capture");
        if (viewport_ != nullptr) wp_viewport_destroy(viewport_);
        zwlr_layer_surface_v1_destroy(layer_);
        wl_surface_destroy(surface_);
        viewport_ = nullptr;
        layer_ = nullptr;
        surface_ = nullptr;
        configured_ = false;
    }
    wl_display_flush(c_.display);
}

void Overlay::OnConfigure(uint32_t serial, uint32_t w, uint32_t h) {
    zwlr_layer_surface_v1_ack_configure(layer_, serial);
    configured_ = true;
    w_ = static_cast<int>(w > 0 ? w : static_cast<uint32_t>(c_.screen.width));
    h_ = static_cast<int>(h > 0 ? h : static_cast<uint32_t>(c_.screen.height));
    dirty_ = true;
}

// Transparent: one pixel stretched over the output where the compositor can scale a
// buffer, else a buffer as large as the output.
void Overlay::Present() {
    if (surface_ == nullptr || !configured_ || !dirty_) return;
    int bw = viewport_ != nullptr ? 1 : w_, bh = viewport_ != nullptr ? 1 : h_;
    if (buffer_.buffer == nullptr || buffer_.width != bw || buffer_.height != bh) {
        FreeShmBuffer(&buffer_);
        if (!MakeShmBuffer(c_.shm, bw, bh, &buffer_)) return;
    }
    if (viewport_ != nullptr) wp_viewport_set_destination(viewport_, w_, h_);
    wl_surface_attach(surface_, buffer_.buffer, 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, bw, bh);
    wl_surface_commit(surface_);
    dirty_ = false;
    TraceLine("shown capture 0 0 %d %d", w_, h_);
}

}  // namespace kf::wayland
