// wayland_message_box.h - a message box as a layer surface of its own: layer overlay,
// centred on the output, taking the keyboard (exclusive) while it is up, so that the
// pad's frame never does.  The caption in a strip along its top (no window manager
// decorates it), an exclamation-mark icon, the text wrapped to the box, an OK button.
// OK, Enter, Esc and the space bar dismiss it.
#pragma once

#include <string>
#include <vector>

#include "platform/wayland/wayland_buffers.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_fonts.h"
#include "platform/wayland/wayland_paint.h"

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

    // The pointer's events in the box's own coordinates, and the keys: true when they
    // dismiss the box.
    bool Press(int x, int y, int button);
    bool Release(int x, int y, int button);
    void Motion(int x, int y);
    bool Key(uint32_t keysym);

    // the layer surface's events
    void OnConfigure(uint32_t serial);
    bool closed = false;  // the compositor will not show it

private:
    void Paint();
    void PaintIcon();

    Connection& c_;
    Fonts& fonts_;
    const Font* font_;
    std::string caption_;
    std::vector<std::string> lines_;
    int width_ = 0, height_ = 0;
    Box ok_{0, 0, 0, 0};
    bool pressed_ = false;  // mouse button 1 went down on OK
    bool over_ok_ = false;  // and the pointer is still over it
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    bool configured_ = false;
    Canvas canvas_;
    unsigned id_ = 0;     // the box's number in the debug trace: 1 for the first of the run
    bool shown_ = false;  // a buffer of it has been committed
};

}  // namespace kf::wayland
