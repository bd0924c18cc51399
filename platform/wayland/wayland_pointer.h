// wayland_pointer.h - the display's part for the pointer: wl_pointer's events as Input
// records in screen coordinates (buttons numbered as the platform numbers them: 1 the
// left, 2 the right, 3 the middle), the frame's own controls (the title strip that
// moves the frame when dragged, the system-menu and minimize controls), the cursor's
// shapes over our surfaces (the theme's arrow, pointer 200 from its pixels), the
// capture, the pointer's position and the window at a point of the screen.
//
// Wayland shows no client the pointer over other clients' windows.  While the core's
// capture is held by a window that is not a push button (the target's choice), a
// transparent overlay covers the output (a layer surface of layer overlay, anchored
// to all four edges): it shows the capture's pointer shape and takes every move and
// click, in screen coordinates.  (A push button's capture lasts only while a mouse
// button is down on it, which the compositor's implicit grab already gives us.)  The
// same overlay lies under the system menu's open pull-down, to take the click outside
// it, and takes the pointer while the frame follows it for the menu's Move.
#pragma once

#include <cstdint>
#include <map>

#include "platform/core/window_info.h"
#include "platform/shared/input_queue.h"
#include "platform/wayland/wayland_buffers.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_windows.h"

struct wl_pointer;
struct wl_surface;
struct wl_cursor_theme;
struct wl_buffer;
struct zwlr_layer_surface_v1;
struct wp_viewport;

namespace kf::wayland {

class Boxes;
class Foreign;
class SystemMenu;

// Linux's button codes (BTN_LEFT ...) as the platform's buttons, 0 for the others.
int PlatformButton(uint32_t code);

class Pointer {
public:
    Pointer(Connection& c, Windows& windows, Boxes& boxes, SystemMenu& menu, Foreign& foreign, InputQueue& queue);
    ~Pointer();
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    void Attach();  // the seat's pointer was made again (or lost)
    void SetCapture(HWND hwnd);
    void SetPointer(HPOINTER ptr);
    POINTL Position() const;
    HWND WindowAt(POINTL pt, bool children);
    // While the system menu's pull-down is up the overlay lies under it (made before
    // it, so below it), so that a click outside the menu closes it and reaches
    // nothing else; the arrow shows meanwhile.
    void MenuOpening();
    void MenuClosed();
    // The system menu's Move: the frame follows the pointer until the next click.
    void StartMove(HWND frame);
    void Present();  // the overlay's buffer

    // wl_pointer's events
    void OnEnter(uint32_t serial, wl_surface* surface, double sx, double sy);
    void OnLeave(wl_surface* surface);
    void OnMotion(uint32_t time, double sx, double sy);
    void OnButton(uint32_t serial, uint32_t time, uint32_t button, uint32_t state);
    // the overlay's layer surface
    void OnOverlayConfigure(uint32_t serial, uint32_t w, uint32_t h);

private:
    enum class Over { Nothing, Frame, Box, Menu, Overlay };
    Over Classify(wl_surface* surface, Top** top);
    void Locate(double sx, double sy);  // the focus's local point to the screen's
    void TracePointer(const char* what, double sx, double sy);
    Input MouseInput(InputKind kind, int button, uint32_t time) const;
    bool OverlayWanted() const;
    void UpdateOverlay();
    void ApplyCursor();
    HWND FrameAt(int x, int y);  // our frame shown at a point of the output, 0 for none
    // The frame's control under a point of its canvas: TitleBar, SysMenu, MinMax or None.
    core::Kind ControlAt(Top& top, int x, int y, Box* box);

    Connection& c_;
    Windows& windows_;
    Boxes& boxes_;
    SystemMenu& menu_;
    Foreign& foreign_;
    InputQueue& queue_;

    wl_pointer* attached_ = nullptr;  // the seat's pointer that our listener is on
    wl_surface* focus_ = nullptr;  // the surface of ours under the pointer
    uint32_t enter_serial_ = 0;
    int lx_ = 0, ly_ = 0;  // the pointer in the focus's coordinates
    int x_ = 0, y_ = 0;    // on the output, y down
    bool menu_open_ = false;
    HWND capture_ = 0;
    HPOINTER pointer_ = 0;

    struct Drag {  // the title strip dragged with mouse button 1
        bool on = false;
        HWND frame = 0;
        int start_x = 0, start_y = 0, top_x = 0, top_y = 0;
        bool moved = false;
        int origin_x = 0, origin_y = 0;  // where the frame lay at the press
    } drag_;
    // While a button is down on a surface, sway reports the motion from where the
    // surface lay at the press, however it has moved since (its seatop_down); other
    // wlroots compositors (labwc and the like) from where it lies now.
    bool press_origin_fixed_;
    HWND minimize_down_ = 0;  // mouse button 1 went down on this frame's minimize control
    struct Move {  // the system menu's Move
        bool on = false;
        HWND frame = 0;
        bool started = false;
        int dx = 0, dy = 0;
    } move_;

    // the overlay
    wl_surface* overlay_ = nullptr;
    zwlr_layer_surface_v1* overlay_layer_ = nullptr;
    wp_viewport* overlay_viewport_ = nullptr;
    ShmBuffer overlay_buffer_;
    bool overlay_configured_ = false, overlay_dirty_ = false;
    int overlay_w_ = 0, overlay_h_ = 0;

    // the cursors
    wl_surface* cursor_surface_ = nullptr;
    wl_cursor_theme* theme_ = nullptr;
    int theme_scale_ = 0;
    std::map<HPOINTER, ShmBuffer> images_;  // pointer 200 and the like
    std::map<HPOINTER, std::pair<int, int>> hot_spots_;
};

}  // namespace kf::wayland
