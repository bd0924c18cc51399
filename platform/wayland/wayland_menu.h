// wayland_menu.h - the system menu's pull-down as an xdg_popup of the frame's layer
// surface (zwlr_layer_surface_v1.get_popup), with the pointer and keyboard grab that
// the compositor gives a popup: a click outside closes it (popup_done), as does Esc;
// the arrow keys and a mnemonic letter choose as well as the mouse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/shared/menu_items.h"
#include "platform/wayland/wayland_buffers.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_fonts.h"
#include "platform/wayland/wayland_paint.h"
#include "platform/wayland/wayland_windows.h"

struct wl_surface;
struct xdg_surface;
struct xdg_popup;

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

    // Opens with its top-left corner near (x, y) of the parent frame's surface;
    // serial: that of the press that opens it, for the grab.  False when there is
    // nothing to show.
    bool Open(std::vector<PullDownItem> items, Top& parent, int x, int y, uint32_t serial);
    void Close();
    bool IsOpen() const { return popup_ != nullptr; }
    bool Done() const { return done_; }  // the compositor closed it (a click outside)
    wl_surface* Surface() const { return surface_; }
    Box Place() const;  // on the output, y down
    void Present();

    enum class Result { Nothing, Chosen, Closed };
    // The pointer's events in the menu's own coordinates, and the keys.
    void Motion(int x, int y);
    Result Release(int x, int y, USHORT* id);
    Result Key(uint32_t keysym, USHORT* id);

    // the popup's events
    void OnConfigure(uint32_t serial);
    void OnPopupConfigure(int x, int y);
    void OnDone() { done_ = true; }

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
    xdg_surface* xdg_surface_ = nullptr;
    xdg_popup* popup_ = nullptr;
    Canvas canvas_;
    bool configured_ = false;
    bool done_ = false;
    int width_ = 0, height_ = 0;
    int parent_x_ = 0, parent_y_ = 0;  // the parent's corner when it opened
    int x_ = 0, y_ = 0;                // relative to the parent, as configured
    int highlighted_ = -1;
};

}  // namespace kf::wayland
