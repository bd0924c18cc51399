// x11_display.h - the display of platform/display.h on a real X server.
//
// Start reading here.  The core owns every window of ours; this display shows them
// as X windows and turns X events into the core's Input records.  X11Display is a
// thin owner of parts, each a plain class with a narrow interface in a file pair of
// its own; each Display operation is a call into one part (most are forwarded by
// platform/shared/parts_display.h, written once for both displays), and WaitInput
// (x11_input.cpp) routes each X event to the part it is for:
//
//   x11_windows      Windows      our windows as X windows: creation, geometry,
//                                 mapping, the frames (x11_frame_hints.cpp: the top-level)
//   x11_drawing      Drawing      WinFillRect and the push buttons
//   x11_system_menu  SystemMenu   the system menu of platform/widgets (its arming,
//                                 its pull-down) in an X window of its own
//                                 (x11_menu: MenuPopup), and its Move and Size
//   x11_boxes        Boxes        message boxes (x11_message_box: BoxWindow), notices
//   x11_pointer      Pointer      mouse events, capture and grab (and its retry
//                                 timer), pointer shapes, the window at a point
//   x11_foreign      Foreign      other clients' windows: delivery (x11_delivery.h:
//                                 KeyDelivery), focus, sleep, beep
//   shared/          EndSignals   SIGTERM, SIGINT, SIGHUP as the end of input
//   (end_signals,    InputQueue   the Input records waiting for WaitInput
//    input_queue)                 (platform/shared/, every display's)
//
// and what the parts share: x11_connection (the display, atoms, y up vs. y down),
// x11_errors (the one X error handler), x11_debug (KEYFLICK_X_DEBUG's lines),
// x11_settings and x11_xsettings (X resources, the desktop's XSETTINGS), x11_fonts (the
// widgets' font cache over Xft),
// x11_text (texts to UTF-8), x11_paint (the widgets' painter: XPainter), x11_image
// (pointer 200 and icon 201), x11_toplevel (what the window manager reads), and for the
// delivery x11_keymap, x11_lent_keys, x11_targets, shared/code_page, x11_key_route,
// x11_window_manager, x11_notices, x11_grab, x11_window_at, x11_focus, x11_beep.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "platform/core/window_info.h"
#include "platform/display.h"
#include "platform/shared/code_page.h"
#include "platform/shared/end_signals.h"
#include "platform/shared/input_queue.h"
#include "platform/shared/parts_display.h"
#include "platform/x11/x11_boxes.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_drawing.h"
#include "platform/x11/x11_fonts.h"
#include "platform/x11/x11_foreign.h"
#include "platform/x11/x11_paint.h"
#include "platform/x11/x11_pointer.h"
#include "platform/x11/x11_settings.h"
#include "platform/x11/x11_system_menu.h"
#include "platform/x11/x11_windows.h"

namespace kf::x11 {

// The border and title strip of a frame that the display draws itself (x11_own_frame.cpp),
// as wide as the Wayland pad's.
constexpr FrameMetrics kOwnFrameMetrics{2, 20};

class X11Display final : public PartsDisplay<X11Display> {
public:
    X11Display();
    ~X11Display() override;

    LONG ScreenWidth() override { return c_.LogicalWidth(); }
    LONG ScreenHeight() override { return c_.LogicalHeight(); }
    // The window manager decorates the frames, unless the display draws them itself.
    FrameMetrics Metrics() override { return windows_.DrawsOwnFrame() ? kOwnFrameMetrics : FrameMetrics{0, 0}; }

    void WindowCreated(HWND hwnd) override;

    bool WaitInput(Input* in) override;

private:
    friend class PartsDisplay<X11Display>;  // forwards to the parts below

    // x11_input.cpp: the routing of X events to the parts, and the parts' timers
    void Handle(XEvent& ev);
    int MillisecondsToNextTimer();
    void RunTimers();

    // The connection is closed last, after every part has given back what it holds.
    struct Closer {
        ::Display* dpy;
        ~Closer() { XCloseDisplay(dpy); }
    };

    Connection c_;
    Closer closer_{c_.dpy};
    Settings settings_;
    const CodePage& code_page_;
    Fonts fonts_;
    PaintKit painter_;
    ULONG double_click_time_ = 400;
    LONG double_click_distance_ = 5;
    // The parts, in the order they are made: each is destroyed before those above it
    // (the keys released first, the frames before the cursors, the fonts last).  A
    // part may hold references to the parts below it, which it uses only once the
    // display is made.
    InputQueue queue_;
    EndSignals signals_;
    Pointer pointer_;
    Windows windows_;
    Boxes boxes_;
    SystemMenu menu_;
    Drawing drawing_;
    Foreign foreign_;
};

// The one X11 display of the executable, made at the first call.
Display& TheX11Display();

}  // namespace kf::x11
