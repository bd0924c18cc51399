// wayland_menu.h - the system menu's pull-down as a layer surface of its own (layer
// overlay, placed by its margins from the output's top-left corner) that takes the
// keyboard while it is open (exclusive), as the X11 pull-down takes the focus: Esc
// closes it, the arrow keys, Enter and a mnemonic letter choose as well as the mouse.
// (A popup of the frame would get no keys: the frame never takes the keyboard.)  A
// click outside it lands on the pointer's overlay, which closes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/shared/menu_items.h"
#include "platform/wayland/wayland_buffers.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_fonts.h"
#include "platform/wayland/wayland_paint.h"

struct wl_surface;
struct zwlr_layer_surface_v1;

namespace kf::wayland {

// What Wayland carries out of the system items: not Size (a layer surface is sized
// by the pad alone).
std::vector<PullDownItem> WaylandItems(std::vector<PullDownItem> items);

class PullDown {
public:
    PullDown(Connection& c, Fonts& fonts);
    ~PullDown();
    PullDown(const PullDown&) = delete;
    PullDown& operator=(const PullDown&) = delete;

    // Opens with its top-left corner at (x, y) of the output (y down), moved so that
    // all of it is on the output.  False when there is nothing to show.
    bool Open(std::vector<PullDownItem> items, int x, int y);
    void Close();
    bool IsOpen() const { return layer_ != nullptr; }
    wl_surface* Surface() const { return surface_; }
    Box Place() const;  // on the output, y down
    void Present();

    enum class Result { Nothing, Chosen, Closed };
    // The pointer's events in the menu's own coordinates, and the keys.
    void Motion(int x, int y);
    Result Release(int x, int y, USHORT* id);
    Result Key(uint32_t keysym, USHORT* id);

    // the layer surface's events
    void OnConfigure(uint32_t serial);

private:
    int ItemAt(int y) const;
    void Paint();
    void Highlight(int index);

    Connection& c_;
    Fonts& fonts_;
    const Font* font_ = nullptr;
    std::vector<PullDownItem> items_;
    std::vector<int> tops_;  // top row of each item, and the bottom of the last at the end
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    Canvas canvas_;
    bool configured_ = false;
    int width_ = 0, height_ = 0;
    int x_ = 0, y_ = 0;  // on the output, y down
    int highlighted_ = -1;
};

}  // namespace kf::wayland
