// wayland_display.h - the display of platform/display.h on a Wayland compositor of
// the wlroots family (sway, Hyprland, labwc, river, Wayfire), or on KWin (KDE Plasma).
//
// Start reading here.  The core owns every window of ours; this display shows the
// top-level ones as layer-shell surfaces that it draws itself, and turns the
// compositor's events into the core's Input records.  WaylandDisplay is a thin owner
// of parts, each a plain class with a narrow interface in a file pair of its own,
// with the same names and jobs as the X11 display's (x11_display.h) where both have
// one; each Display operation is a call into one part (most are forwarded by
// platform/shared/parts_display.h, written once for both displays), and WaitInput
// (wayland_input.cpp) reads the connection, whose listeners hand each event to the
// part it is for:
//
//   wayland_windows      Windows      the frames as layer surfaces (layer top, no
//                                     keyboard focus), the children drawn into them;
//                                     wayland_decorations.cpp: the title strip and controls
//   wayland_drawing      Drawing      WinFillRect and the push buttons
//   wayland_system_menu  SystemMenu   the system menu of platform/widgets (its arming,
//                                     its pull-down) on a layer surface of its own
//                                     (wayland_menu: MenuPopup), and its Move
//   wayland_boxes        Boxes        message boxes (wayland_message_box: BoxWindow)
//   wayland_pointer      Pointer      the seat's pointer: each event handed to the
//                                     part whose job it is, the capture, the window
//                                     at a point; its parts:
//     wayland_frame_controls  FrameControls  the title strip's drag, the minimize and
//                                     system-menu controls, the menu's Move
//     wayland_overlay    Overlay      the full-output surface under the menu, Move's
//     wayland_pick       Pick         the target's choice on every output: the
//                                     capture and background surfaces, the click
//                                     resolved (wayland_pick_rule: the rule)
//     wayland_cursor     Cursor       the cursor's shapes
//   wayland_compositor   CompositorHabits  where compositors differ (found once)
//   wayland_keyboard     Keyboard     the keys for a box or the pull-down
//   wayland_foreign      Foreign      other clients' toplevels: the toplevel at a
//                                     point, activation, the virtual keyboard, sleep
//                                     and beep (the delivery's files, its own branch);
//                                     on KWin its part wayland_kwin (KwinForeign)
//   shared/              EndSignals   SIGTERM, SIGINT, SIGHUP as the end of input
//   (end_signals,        InputQueue   the Input records waiting for WaitInput
//    input_queue)
//
// and what the parts share: wayland_connection (the registry, the globals, the seat,
// the output and its y-flip), wayland_buffers (canvases and shared-memory buffers),
// wayland_paint (the widgets' painter with cairo: CairoPainter), wayland_fonts (the
// widgets' font cache over cairo's FreeType faces), and from platform/widgets the
// controls that every real display shows (the pull-down, the message box, the push
// button's face, the look, the fonts' patterns, the y-flip), from platform/shared the
// code pages and the texts as UTF-8.
#pragma once

#include "platform/core/window_info.h"
#include "platform/display.h"
#include "platform/shared/code_page.h"
#include "platform/shared/end_signals.h"
#include "platform/shared/input_queue.h"
#include "platform/shared/parts_display.h"
#include "platform/wayland/wayland_boxes.h"
#include "platform/wayland/wayland_compositor.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_drawing.h"
#include "platform/wayland/wayland_fonts.h"
#include "platform/wayland/wayland_foreign.h"
#include "platform/wayland/wayland_keyboard.h"
#include "platform/wayland/wayland_pointer.h"
#include "platform/wayland/wayland_system_menu.h"
#include "platform/wayland/wayland_windows.h"

namespace kf::wayland {

class WaylandDisplay final : public PartsDisplay<WaylandDisplay> {
public:
    WaylandDisplay();
    ~WaylandDisplay() override;

    LONG ScreenWidth() override { return c_.screen.width; }
    LONG ScreenHeight() override { return c_.screen.height; }
    FrameMetrics Metrics() override { return kFrameMetrics; }

    void WindowCreated(HWND hwnd) override { windows_.Create(hwnd); }

    bool WaitInput(Input* in) override;

private:
    friend class PartsDisplay<WaylandDisplay>;  // forwards to the parts below

    // wayland_input.cpp: reading the connection, and the parts' timers
    int MillisecondsToNextTimer();
    void Present();

    Fonts fonts_;  // first: its fonts are opened while the connection is made
    Connection c_;
    const CodePage& code_page_;
    ULONG double_click_time_ = 400;
    LONG double_click_distance_ = 5;
    const CompositorHabits habits_ = HabitsOfCompositor();
    // The parts, in the order they are made: each is destroyed before those above it
    // (the keys released first, the connection last).
    InputQueue queue_;
    EndSignals signals_;
    Pointer pointer_;
    Windows windows_;
    Boxes boxes_;
    SystemMenu menu_;
    Keyboard keyboard_;
    Drawing drawing_;
    Foreign foreign_;
};

// The one Wayland display of the executable, made at the first call.
Display& TheWaylandDisplay();

}  // namespace kf::wayland
