// x11_display.h - the display of platform/display.h on a real X server.
//
// Start reading here.  The core owns every window of ours; this display shows them
// as X windows and turns X events into the core's Input records.  One file per
// concern, all of them parts of the one X11Display:
//
//   x11_connection.cpp    opening the display, atoms, coordinates (y up vs. y down)
//   x11_errors.cpp        the one X error handler and the I/O error handler
//   x11_settings.cpp      X resources Keyflick.*;  x11_xsettings.cpp  the desktop's XSETTINGS
//   x11_fonts.cpp         font texts ("8.Helv") to Xft fonts;  x11_text.cpp  texts to UTF-8
//   x11_paint.cpp         colours, rectangles, bevels, text
//   x11_image.cpp         pointer 200 as a cursor, icon 201 as _NET_WM_ICON
//   x11_windows.cpp       our windows as X windows: creation, geometry, mapping
//                         (Windows, a part of its own)
//   x11_toplevel.cpp      what the window manager reads: class, title, pid, hints
//   x11_frame.cpp         the frame as a top-level window
//   x11_drawing.cpp       painting: WinFillRect and the push buttons (Drawing)
//   x11_menu.cpp          the system menu's pull-down as an X popup (PullDown)
//   x11_system_menu.cpp   the right click that opens it, and what its items do
//   x11_message_box.cpp   a message box as a transient dialog (BoxWindow)
//   x11_boxes.cpp         the core's boxes and the display's own notices (Boxes)
//   x11_input.cpp         WaitInput and one handler per X event type
//   x11_capture.cpp       capture, pointer shapes, the window at a point
//   x11_foreign.cpp       focus and keystrokes for other clients' windows, sleep, beep
//   x11_signals.cpp       SIGTERM, SIGINT, SIGHUP as the end of input
//   x11_display.cpp       the object itself, metrics, TheDisplay()
//
// and, used by x11_foreign.cpp and x11_capture.cpp: delivery.cpp (keystrokes as key events),
// keymap.cpp, targets.cpp, codepage.cpp, x11_grab.cpp, x11_window_at.cpp, x11_focus.cpp, x11_beep.cpp.
#pragma once

// window_info.h comes before any X header: X.h defines None as a macro, which would
// replace the enumerators named None there.
#include "platform/core/window_info.h"
#include "platform/display.h"
#include "platform/x11/x11_input_queue.h"  // before X.h, which defines Expose

#include <X11/Xlib.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "platform/x11/codepage.h"
#include "platform/x11/x11_boxes.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_drawing.h"
#include "platform/x11/x11_fonts.h"
#include "platform/x11/x11_menu.h"
#include "platform/x11/x11_message_box.h"
#include "platform/x11/x11_paint.h"
#include "platform/x11/x11_settings.h"
#include "platform/x11/x11_signals.h"
#include "platform/x11/x11_windows.h"

namespace kf::x11 {

class KeyDelivery;

class X11Display final : public Display {
public:
    X11Display();
    ~X11Display() override;

    LONG ScreenWidth() override { return c_.width; }
    LONG ScreenHeight() override { return c_.height; }
    FrameMetrics Metrics() override { return FrameMetrics{0, 0}; }
    ULONG DoubleClickTime() override { return double_click_time_; }
    LONG DoubleClickDistance() override { return double_click_distance_; }

    void WindowCreated(HWND hwnd) override;
    void WindowDestroyed(HWND hwnd) override;
    void WindowChanged(HWND hwnd) override { windows_.Changed(hwnd); }
    POINTL PlaceFrame(LONG w, LONG h) override { return windows_.PlaceFrame(w, h); }
    void Invalidate(HWND) override {}
    void FillRect(HWND hwnd, const RECTL& rect, LONG color) override { drawing_.FillRect(hwnd, rect, color); }
    void DrawButton(HWND hwnd) override { drawing_.DrawButton(hwnd); }
    void ShowMessageBox(HWND box) override { boxes_.Show(box); }
    void HideMessageBox(HWND box) override { boxes_.Hide(box); }

    bool WaitInput(Input* in) override;
    POINTL PointerPos() override;

    void SetCapture(HWND hwnd) override;
    void SetPointer(HPOINTER ptr) override;

    HWND WindowAt(POINTL pt, bool children) override;
    bool IsForeign(HWND hwnd) override;
    bool PostForeign(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) override;
    void FocusForeign(HWND hwnd) override;
    void FocusOurs(HWND toplevel) override { boxes_.Focus(toplevel); }

    void Sleep(ULONG ms) override;
    void Beep(USHORT hz, ULONG ms) override;
    void Trace(const Call&) override {}

private:
    // x11_input.cpp
    void Handle(XEvent& ev);
    void OnButtonPress(const XButtonEvent& ev);
    void OnButtonRelease(const XButtonEvent& ev);
    void OnMotion(XMotionEvent& ev);
    void OnMapping(XMappingEvent& ev);
    Input MouseInput(InputKind kind, int x_root, int y_root, ::Window window, Time time, int button);
    int MillisecondsToNextTimer();
    void RunTimers();
    // x11_system_menu.cpp
    void ArmPullDown(::Window window, int x_root, int y_root);
    void OpenPullDown();
    void ClosePullDown();
    void CarryOut(HWND frame, USHORT id);
    // x11_foreign.cpp
    KeyDelivery& Delivery();  // made at first use
    // x11_capture.cpp
    Cursor CursorOf(HPOINTER ptr);
    void Regrab();
    void RetryGrab();
    void GrabFailed(const std::string& error);
    // x11_foreign.cpp
    bool CloseRequested();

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
    Painter painter_;
    ULONG double_click_time_ = 400;
    LONG double_click_distance_ = 5;
    Windows windows_;
    Drawing drawing_;
    InputQueue queue_;
    Boxes boxes_;

    // The pull-down: a right click on the pad arms it; it opens once the double-click
    // interval has passed without a second press.
    struct Armed {
        bool on = false;
        bool released = false;
        HWND frame = 0;
        int x_root = 0, y_root = 0;
        std::chrono::steady_clock::time_point deadline;
    } armed_;
    std::unique_ptr<PullDown> pulldown_;
    HWND pulldown_frame_ = 0;

    Time last_time_ = CurrentTime;  // of the last user event, for grabs and focus
    bool grabbed_ = false;  // the capture is on (its grab held, or tried again below)
    HWND capture_ = 0;      // the window of ours that holds the capture
    // While another client holds the pointer, the capture's grab is tried again from
    // the event loop for about a second.
    struct GrabRetry {
        bool on = false;
        std::chrono::steady_clock::time_point next, give_up;
    } grab_retry_;
    HPOINTER pointer_ = 0;
    std::map<HPOINTER, Cursor> cursors_;
    Cursor arrow_ = None;
    std::unique_ptr<KeyDelivery> delivery_;
    EndSignals signals_;      // once one came: no more keys, pauses or boxes
    bool closing_ = false;    // the window manager asked to close the pad during a string
};

}  // namespace kf::x11
