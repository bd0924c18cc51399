// wayland_frame_controls.h - what a window manager does for a frame on X11, done by the
// pad itself on Wayland: the title strip that moves the frame when dragged with mouse
// button 1 (and takes a minimized frame back when clicked), the minimize control (a
// click: press and release on it), the system-menu control (a press opens the menu
// below it), and the system menu's Move (the frame follows the pointer until the next
// click).  The pointer (wayland_pointer.h) hands it button 1's presses and releases on
// a frame and every move; what it does not take goes on to the core.
#pragma once

#include <cstdint>

#include "platform/core/window_info.h"
#include "platform/shared/input_queue.h"
#include "platform/wayland/wayland_compositor.h"
#include "platform/wayland/wayland_windows.h"

namespace kf::wayland {

class SystemMenu;

class FrameControls {
public:
    FrameControls(Windows& windows, SystemMenu& menu, InputQueue& queue, const CompositorHabits& habits)
        : windows_(windows), menu_(menu), queue_(queue), habits_(habits) {}

    // Mouse button 1 went down at (lx, ly) of a frame's canvas, the pointer at (x, y)
    // of the output (y down): whether one of the frame's controls took it.
    bool Press(Top& top, int lx, int ly, int x, int y);
    // Mouse button 1 came up over a frame's canvas at (lx, ly) (top null: over none):
    // whether it ended a drag of the strip or a click on the minimize control.
    bool Release(Top* top, int lx, int ly, uint32_t time);
    // The pointer moved to (x, y) of the output: whether a drag or Move took it.
    bool Motion(int x, int y);

    // The corner of a frame that the pointer's events on its canvas count from.
    void CanvasOrigin(const Top& top, int* x, int* y) const;

    // The system menu's Move, until a press puts the frame down (PutDown).
    void StartMove(HWND frame) { move_ = Move{true, frame, false, 0, 0}; }
    bool Moving() const { return move_.on; }
    void PutDown() { move_ = Move{}; }

private:
    // The frame's control under a point of its canvas: TitleBar, SysMenu, MinMax or
    // NotOurs, with its box in the canvas.
    core::Kind ControlAt(Top& top, int x, int y, Box* box);

    Windows& windows_;
    SystemMenu& menu_;
    InputQueue& queue_;
    CompositorHabits habits_;

    struct Drag {  // the title strip dragged with mouse button 1
        bool on = false;
        HWND frame = 0;
        int start_x = 0, start_y = 0, top_x = 0, top_y = 0;
        bool moved = false;
        int origin_x = 0, origin_y = 0;  // where the frame lay at the press
    } drag_;
    HWND minimize_down_ = 0;  // mouse button 1 went down on this frame's minimize control
    struct Move {             // the system menu's Move
        bool on = false;
        HWND frame = 0;
        bool started = false;
        int dx = 0, dy = 0;
    } move_;
};

}  // namespace kf::wayland
