// wayland_menu.h - the surface of the system menu's pull-down (platform/widgets/
// pull_down.h): a layer surface of its own (layer overlay, placed by its margins from
// the output's top-left corner) that takes the keyboard while it is up (exclusive), as
// the X11 pull-down takes the focus.  (A popup of the frame would get no keys: the frame
// never takes the keyboard.)  A click outside it lands on the pointer's overlay.
#pragma once

#include <cstdint>

#include "platform/wayland/wayland_buffers.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_fonts.h"
#include "platform/wayland/wayland_paint.h"
#include "platform/widgets/pull_down.h"

struct wl_surface;
struct zwlr_layer_surface_v1;

namespace kf::wayland {

class MenuPopup {
public:
    MenuPopup(Connection& c, Fonts& fonts) : c_(c), fonts_(fonts) {}
    ~MenuPopup() { Hide(); }
    MenuPopup(const MenuPopup&) = delete;
    MenuPopup& operator=(const MenuPopup&) = delete;

    // Shows the widget at its place on the output (y down); it is drawn once the
    // compositor has configured the surface, and again at each Paint.
    void Show(const Box& place, const widgets::PullDown& widget);
    void Hide();
    wl_surface* Surface() const { return surface_; }
    void Paint();
    void Present();

    // the layer surface's events
    void OnConfigure(uint32_t serial);

private:
    Connection& c_;
    Fonts& fonts_;
    const widgets::PullDown* widget_ = nullptr;
    Box place_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    Canvas canvas_;
    bool configured_ = false;
};

}  // namespace kf::wayland
