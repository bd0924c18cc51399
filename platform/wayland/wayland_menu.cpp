// wayland_menu.cpp - the pull-down of the system menu as a layer surface.
#include "platform/wayland/wayland_menu.h"

#include <wayland-client.h>

#include "platform/shared/debug_trace.h"
#include "platform/wayland/wayland_layer_shell.h"

namespace kf::wayland {
namespace {

// Shows a pull-down as an overlay layer surface that takes the keyboard. Show creates the surface
// and commits it empty, the compositor's configure event then sizes and paints the canvas, and
// Present commits the drawing from then on. Hide destroys the surface. The widget is borrowed, so
// it must outlive the time between Show and Hide.
void Configure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t, uint32_t) {
    static_cast<MenuPopup*>(data)->OnConfigure(serial);
}
void Closed(void*, zwlr_layer_surface_v1*) {}
const zwlr_layer_surface_v1_listener kListener = {Configure, Closed};

}  // namespace

void MenuPopup::Show(const Box& place, const widgets::PullDown& widget) {
    // Drops a menu that is still up, whose surface would otherwise leak when the pointers are
    // overwritten.
    Hide();
    widget_ = &widget;
    place_ = place;
    surface_ = wl_compositor_create_surface(c_.compositor);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(c_.layer_shell, surface_, c_.output,
                                                   ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "keyflick-menu");
    zwlr_layer_surface_v1_add_listener(layer_, &kListener, this);
    zwlr_layer_surface_v1_set_size(layer_, static_cast<uint32_t>(place.w), static_cast<uint32_t>(place.h));
    zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    // The margins run top, right, bottom, left: with the top left anchor, a place of x 40, y 30
    // lies 30 down and 40 right.
    zwlr_layer_surface_v1_set_margin(layer_, place.y, 0, 0, place.x);
    // With -1 the surface ignores the space that panels reserve, so the margins count from the
    // output's own edges.
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    // This commit must carry no buffer: the protocol forbids one until the first configure is
    // acknowledged.
    wl_surface_commit(surface_);
    wl_display_flush(c_.display);
    configured_ = false;
}

void MenuPopup::Hide() {
    if (layer_ == nullptr) return;
    TraceLine("gone menu");
    canvas_.Clear();
    // The layer surface goes before the wl_surface that it gives its role to.
    zwlr_layer_surface_v1_destroy(layer_);
    wl_surface_destroy(surface_);
    wl_display_flush(c_.display);
    layer_ = nullptr;
    surface_ = nullptr;
    widget_ = nullptr;
    configured_ = false;
}

void MenuPopup::OnConfigure(uint32_t serial) {
    zwlr_layer_surface_v1_ack_configure(layer_, serial);
    // A repeated configure at the same scale keeps the drawing; the first one, or a change of
    // scale such as 1 to 2, resizes and repaints.
    if (!configured_ || canvas_.Scale() != c_.screen.scale) {
        canvas_.Resize(place_.w, place_.h, c_.screen.scale);
        Paint();
    }
    configured_ = true;
    canvas_.Damage();
}

void MenuPopup::Paint() {
    if (widget_ == nullptr || !canvas_.Ready()) return;
    CairoPainter painter(canvas_.Cr(), fonts_);
    widget_->Paint(painter);
    canvas_.Damage();
}

// "shown menu X Y W H": a buffer of its drawing committed, at its place on the output.
void MenuPopup::Present() {
    if (layer_ != nullptr && configured_ && canvas_.Dirty() && canvas_.Present(c_.shm, surface_))
        TraceLine("shown menu %d %d %d %d", place_.x, place_.y, place_.w, place_.h);
}

}  // namespace kf::wayland
