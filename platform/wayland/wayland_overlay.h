// wayland_overlay.h - the full-output overlay: a transparent layer surface anchored to
// all four edges of the pad's output, that takes every move and click while the pad
// needs the pointer over other clients' windows too (Wayland shows no client the
// pointer there).  The pointer (wayland_pointer.h) says when it is wanted: under the
// system menu's open pull-down (to take the click outside it), and while the frame
// follows the pointer for the menu's Move.  (The target's choice has surfaces of its
// own on every output: wayland_pick.h.)
#pragma once

#include <cstdint>

#include "platform/wayland/wayland_buffers.h"
#include "platform/wayland/wayland_connection.h"

struct wl_surface;
struct zwlr_layer_surface_v1;
struct wp_viewport;

namespace kf::wayland {

class Overlay {
public:
    explicit Overlay(Connection& c) : c_(c) {}
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    // Makes the overlay when it is wanted and there is none, takes it away when it is
    // no longer wanted.
    void Want(bool wanted);
    wl_surface* Surface() const { return surface_; }  // nullptr while there is none
    void Present();                                   // its buffer, once the compositor has configured it

    // its layer surface
    void OnConfigure(uint32_t serial, uint32_t w, uint32_t h);

private:
    Connection& c_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    ShmBuffer buffer_;
    bool configured_ = false, dirty_ = false;
    int w_ = 0, h_ = 0;
};

}  // namespace kf::wayland
