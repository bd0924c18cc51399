// x11_display.h - the display of platform/display.h on a real X server.
//
// Start reading here.  The core owns every window of ours; this display shows them
// as X windows and turns X events into the core's Input records.  One file per
// concern, all of them parts of the one X11Display:
//
//   connection.cpp    opening the display, atoms, coordinates (y up vs. y down)
//   errors.cpp        the one X error handler and the I/O error handler
//   settings.cpp      X resources Keyflick.*;  xsettings.cpp  the desktop's XSETTINGS
//   fonts.cpp         font texts ("8.Helv") to Xft fonts;  text.cpp  texts to UTF-8
//   paint.cpp         colours, rectangles, bevels, text
//   image.cpp         pointer 200 as a cursor, icon 201 as _NET_WM_ICON
//   windows.cpp       our windows as X windows: creation, geometry, mapping
//   toplevel.cpp      what the window manager reads: class, title, pid, hints
//   frame.cpp         the frame as a top-level window
//   buttons.cpp       painting: WinFillRect and the push buttons
//   menu.cpp          the system menu's pull-down as an X popup (PullDown)
//   system_menu.cpp   the right click that opens it, and what its items do
//   message_box.cpp   a message box as a transient dialog (BoxWindow)
//   boxes.cpp         the core's boxes and the display's own notices
//   input.cpp         WaitInput and one handler per X event type
//   capture.cpp       capture, pointer shapes, the window at a point
//   foreign.cpp       focus and keystrokes for other clients' windows, sleep, beep
//   signals.cpp       SIGTERM, SIGINT, SIGHUP as the end of input
//   display.cpp       the object itself, metrics, TheDisplay()
//
// and, used by foreign.cpp and capture.cpp: delivery.cpp (keystrokes as key events),
// keymap.cpp, targets.cpp, codepage.cpp, grab.cpp, window_at.cpp, focus.cpp, beep.cpp.
#pragma once

// window_info.h comes before any X header: X.h defines None as a macro, which would
// replace the enumerators named None there.
#include "platform/core/window_info.h"
#include "platform/display.h"

namespace kf::x11 {
// InputKind::Expose under another name: X.h defines Expose as a macro too.
inline constexpr InputKind kExposeInput = InputKind::Expose;
}  // namespace kf::x11

#include <X11/Xlib.h>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/x11/codepage.h"
#include "platform/x11/connection.h"
#include "platform/x11/fonts.h"
#include "platform/x11/menu.h"
#include "platform/x11/message_box.h"
#include "platform/x11/paint.h"
#include "platform/x11/settings.h"

namespace kf::x11 {

class KeyDelivery;

// One window of ours that has an X window.
struct XWin {
    HWND hwnd = 0;
    core::Kind kind{};
    ::Window xid = None;
    Box asked{0, 0, 0, 0};  // the geometry last requested
    Box known{0, 0, 0, 0};  // frames: the geometry last reported by the server
    bool known_valid = false;
    bool mapped = false;
    bool iconic = false;      // frames: iconified by us or by the window manager
    std::string title;        // frames: the title last set
};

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
    void WindowChanged(HWND hwnd) override;
    POINTL PlaceFrame(LONG w, LONG h) override;
    void Invalidate(HWND) override {}
    void FillRect(HWND hwnd, const RECTL& rect, LONG color) override;
    void DrawButton(HWND hwnd) override;
    void ShowMessageBox(HWND box) override;
    void HideMessageBox(HWND box) override;

    bool WaitInput(Input* in) override;
    POINTL PointerPos() override;

    void SetCapture(HWND hwnd) override;
    void SetPointer(HPOINTER ptr) override;

    HWND WindowAt(POINTL pt, bool children) override;
    bool IsForeign(HWND hwnd) override;
    bool PostForeign(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) override;
    void FocusForeign(HWND hwnd) override;
    void FocusOurs(HWND toplevel) override;

    void Sleep(ULONG ms) override;
    void Beep(USHORT hz, ULONG ms) override;
    void Trace(const Call&) override {}

private:
    // windows.cpp
    XWin* Find(HWND hwnd);
    HWND HandleOf(::Window xid) const;  // 0 for a window that is not ours
    Box GeometryOf(const core::WindowView& view) const;
    void SyncChild(XWin& w, const core::WindowView& view);
    void SyncFrame(XWin& w, const core::WindowView& view);
    void SyncFrames();  // the deferred changes of the frames, before waiting
    HWND FrameOf(HWND hwnd) const;
    // frame.cpp
    ::Window CreateFrameWindow(const core::WindowView& view);
    void SetTitle(XWin& w, const char* text);
    void SetSizeHints(::Window xid, int w, int h);
    // input.cpp
    void Handle(XEvent& ev);
    void OnButtonPress(const XButtonEvent& ev);
    void OnButtonRelease(const XButtonEvent& ev);
    void OnMotion(XMotionEvent& ev);
    void OnExpose(const XExposeEvent& ev);
    void OnConfigure(const XConfigureEvent& ev);
    void OnClientMessage(const XClientMessageEvent& ev);
    void OnMap(const XMapEvent& ev);
    void OnUnmap(const XUnmapEvent& ev);
    void OnMapping(XMappingEvent& ev);
    void Push(const Input& in);
    Input MouseInput(InputKind kind, int x_root, int y_root, ::Window window, Time time, int button);
    int MillisecondsToNextTimer();
    void RunTimers();
    // system_menu.cpp
    void ArmPullDown(::Window window, int x_root, int y_root);
    void OpenPullDown();
    void ClosePullDown();
    void CarryOut(HWND frame, USHORT id);
    // boxes.cpp
    void ShowNotice(const std::string& text);
    BoxWindow* BoxOf(::Window xid, HWND* hwnd);
    // foreign.cpp
    KeyDelivery& Delivery();  // made at first use
    // capture.cpp
    Cursor CursorOf(HPOINTER ptr);
    void Regrab();
    void RetryGrab();
    void GrabFailed(const std::string& error);
    // foreign.cpp
    bool CloseRequested();

    Connection c_;
    Settings settings_;
    const CodePage* code_page_;
    // Behind pointers so that the destructor can free them while the connection is open.
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<Painter> painter_;
    ULONG double_click_time_ = 400;
    LONG double_click_distance_ = 5;
    std::vector<long> icon_;  // _NET_WM_ICON of icon 201, empty without one

    std::unordered_map<HWND, XWin> windows_;
    std::unordered_map<::Window, HWND> by_xid_;
    std::map<HWND, std::unique_ptr<BoxWindow>> boxes_;
    std::deque<std::unique_ptr<BoxWindow>> notices_;  // the display's own boxes
    std::deque<Input> pending_;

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
    int end_signal_fd_ = -1;  // readable once SIGTERM, SIGINT or SIGHUP came
    bool ended_ = false;      // an end signal came: no more keys, pauses or boxes
    bool closing_ = false;    // the window manager asked to close the pad during a string
};

}  // namespace kf::x11
