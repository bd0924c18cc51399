// wayland_pointer.h - the display's part for the seat's pointer: wl_pointer's events
// turned into the widgets' events (the menu's, the boxes') and into Input records in
// screen coordinates (buttons numbered as the platform numbers them: 1 the left, 2 the
// right, 3 the middle), the capture, the pointer's position and the window at a point
// of the screen.  It finds which surface of ours the pointer is over and hands each
// event to the part whose job it is:
//
//   the system menu's pull-down   wayland_system_menu.h
//   a message box                 wayland_boxes.h
//   the frame's controls, Move    wayland_frame_controls.h
//   the overlay                   wayland_overlay.h    (made and taken away from here)
//   the cursor                    wayland_cursor.h     (its shape chosen here)
//   the core                      everything else, as Input records
//
// Wayland shows no client the pointer over other clients' windows.  While the core's
// capture is held by a window that is not a push button (the target's choice), the
// choice's surfaces cover every output (wayland_pick.h): they show the capture's
// pointer shape and take every move and click.  (A push button's capture lasts only
// while a mouse button is down on it, which the compositor's implicit grab already
// gives us.)  The overlay of the pad's output lies under the system menu's open
// pull-down, to take the click outside it, and takes the pointer while the frame
// follows it for the menu's Move.
#pragma once

#include <cstdint>

#include "platform/core/window_info.h"
#include "platform/shared/input_queue.h"
#include "platform/wayland/wayland_compositor.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_cursor.h"
#include "platform/wayland/wayland_frame_controls.h"
#include "platform/wayland/wayland_overlay.h"
#include "platform/wayland/wayland_pick.h"
#include "platform/wayland/wayland_windows.h"

struct wl_pointer;
struct wl_surface;

namespace kf::wayland {

class Boxes;
class Foreign;
class SystemMenu;

// Linux's button codes (BTN_LEFT ...) as the platform's buttons, 0 for the others.
int PlatformButton(uint32_t code);

class Pointer {
public:
    Pointer(Connection& c, Windows& windows, Boxes& boxes, SystemMenu& menu, Foreign& foreign, InputQueue& queue,
            const CompositorHabits& habits);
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
    void Present() {  // the overlay's buffer, the choice's surfaces'
        overlay_.Present();
        pick_.Present();
    }
    // The choice's click, once released: resolved, and the core told (a move, which
    // finds the window chosen, and the release).
    void ResolvePick();
    // An output came, went or changed.
    void OutputsChanged() { pick_.OutputsChanged(); }
    Pick& Choice() { return pick_; }
    wl_surface* Focus() const { return focus_; }  // the surface of ours under the pointer

    // wl_pointer's events
    void OnEnter(uint32_t serial, wl_surface* surface, double sx, double sy);
    void OnLeave(wl_surface* surface);
    void OnMotion(uint32_t time, double sx, double sy);
    void OnButton(uint32_t serial, uint32_t time, uint32_t button, uint32_t state);

private:
    enum class Over { Nothing, Frame, Box, Menu, Overlay };
    Over Classify(wl_surface* surface, Top** top);
    void Locate(double sx, double sy);  // the focus's local point to the screen's
    void TracePointer(const char* what, double sx, double sy);
    Input MouseInput(InputKind kind, int button, uint32_t time) const;
    // A button while the system menu's pull-down is open: whether the menu took it.
    bool MenuButton(Over over, bool down);
    // A button that none of the pad's own widgets took: the core's, and the system
    // menu's arming by the right button.
    void PadButton(Over over, Top* top, int button, bool down, uint32_t time);
    void UpdateOverlay();
    void ApplyCursor();
    HWND FrameAt(int x, int y);  // our frame shown at a point of the output, 0 for none

    Connection& c_;
    Windows& windows_;
    Boxes& boxes_;
    SystemMenu& menu_;
    Foreign& foreign_;
    InputQueue& queue_;
    FrameControls frames_;
    Overlay overlay_;
    Cursor cursor_;
    Pick pick_;

    wl_pointer* attached_ = nullptr;  // the seat's pointer that our listener is on
    wl_surface* focus_ = nullptr;     // the surface of ours under the pointer
    uint32_t enter_serial_ = 0;
    int lx_ = 0, ly_ = 0;  // the pointer in the focus's coordinates
    int x_ = 0, y_ = 0;    // on the output, y down
    bool menu_open_ = false;
    HWND capture_ = 0;
    HPOINTER pointer_ = 0;
};

}  // namespace kf::wayland
