// wayland_message_box.h - the surface of a message box (platform/widgets/message_box.h):
// a layer surface of its own, layer overlay, centred on the output, taking the
// keyboard (exclusive) while it is up, so that the pad's frame never does.  No window
// manager decorates it: the box draws its own frame, the caption in a strip along its
// top.  OK, Enter, Esc and the space bar dismiss it.
#pragma once

#include <string>

#include "platform/wayland/wayland_buffers.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_fonts.h"
#include "platform/wayland/wayland_paint.h"
#include "platform/widgets/message_box.h"

struct wl_surface;
struct zwlr_layer_surface_v1;

namespace kf::wayland {

class BoxWindow {
public:
    BoxWindow(Connection& c, Fonts& fonts, const std::string& caption, const std::string& text);
    ~BoxWindow();
    BoxWindow(const BoxWindow&) = delete;
    BoxWindow& operator=(const BoxWindow&) = delete;

    wl_surface* Surface() const { return surface_; }
    // Its place on the output: top-left corner, y down.
    Box Place() const;
    void Present();

    // An event in the box's own coordinates: true when it dismisses the box.
    bool Handle(const widgets::Event& ev);

    // the layer surface's events
    void OnConfigure(uint32_t serial);
    bool closed = false;  // the compositor will not show it

private:
    void Paint();

    Connection& c_;
    Fonts& fonts_;
    CairoPainter measure_;
    widgets::MessageBox box_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    bool configured_ = false;
    Canvas canvas_;
    unsigned id_ = 0;     // the box's number in the debug trace: 1 for the first of the run
    bool shown_ = false;  // a buffer of it has been committed
};

}  // namespace kf::wayland
