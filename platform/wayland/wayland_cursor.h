// wayland_cursor.h - the cursor's shapes over the pad's surfaces: pointer 200 and the
// like from their pixels, made once each, and the cursor theme's arrow (and its
// four-way arrow while a frame follows the pointer), loaded at the output's scale.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "platform/core/window_info.h"
#include "platform/wayland/wayland_buffers.h"
#include "platform/wayland/wayland_connection.h"

struct wl_surface;
struct wl_cursor_theme;

namespace kf::wayland {

class Cursor {
public:
    explicit Cursor(Connection& c) : c_(c) {}
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Sets the cursor over the surface that the pointer entered with enter_serial:
    // the shape's picture (0 or one that is not a picture of ours: the arrow), or the
    // four-way arrow when `moving`.  A picture is drawn at `scale`, the integer scale of
    // the output under the pointer: every pixel of it as a square of scale x scale
    // pixels, so that it stays sharp.
    void Show(uint32_t enter_serial, HPOINTER shape, bool moving, int scale);

private:
    bool ShowPicture(uint32_t enter_serial, HPOINTER shape, int scale);
    void ShowThemed(uint32_t enter_serial, bool moving);

    Connection& c_;
    wl_surface* surface_ = nullptr;
    wl_cursor_theme* theme_ = nullptr;
    int theme_scale_ = 0;
    std::map<std::pair<HPOINTER, int>, ShmBuffer> images_;  // pointer 200 and the like, at each scale
    std::map<HPOINTER, std::pair<int, int>> hot_spots_;
};

}  // namespace kf::wayland
