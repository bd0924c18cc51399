// x11_pointer.h - the display's part for the pointer: the mouse's events as Input
// records, the capture as a pointer grab on the root (tried again from the event loop
// while another client holds the pointer), the pointer's shape, its position, and the
// window at a point of the screen.
#pragma once

#include "platform/core/window_info.h"
#include "platform/shared/input_queue.h"

#include <X11/Xlib.h>

#include <chrono>
#include <map>
#include <string>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_windows.h"

namespace kf::x11 {

class Boxes;
class Foreign;
class SystemMenu;

// X's mouse buttons as the platform numbers them (1 the left, 2 the right, 3 the
// middle), 0 for the wheel and the others.
int PlatformButton(unsigned x_button);

class Pointer {
public:
    using Clock = std::chrono::steady_clock;

    Pointer(const Connection& c, Windows& windows, Boxes& boxes, SystemMenu& menu, Foreign& foreign, InputQueue& queue);
    ~Pointer();  // frees the cursors
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    void SetCapture(HWND hwnd);
    void SetPointer(HPOINTER ptr);
    POINTL Position();
    HWND WindowAt(POINTL pt, bool children);
    // A new frame shows the pointer's shape, unless the grab shows it.
    void FrameCreated(::Window xid);
    // The capture's grab again, after the pull-down held the pointer.
    void GrabAgain();
    // The time of the last user event, for grabs and focus.
    Time LastTime() const { return last_time_; }

    void OnButtonPress(const XButtonEvent& ev);
    void OnButtonRelease(const XButtonEvent& ev);
    void OnMotion(XMotionEvent& ev);

    // When the grab is to be tried again, Clock::time_point::max() for never; RetryGrab
    // tries it once that time has come.
    Clock::time_point NextRetry() const;
    void RetryGrab();

private:
    Input MouseInput(InputKind kind, int x_root, int y_root, ::Window window, Time time, int button);
    HWND HandleUnder(const XButtonEvent& ev) const;
    Cursor CursorOf(HPOINTER ptr);
    void Regrab();
    void PickFocusedWindow(HWND hwnd);
    bool StartDrag(const XButtonEvent& ev);
    void GrabFailed(const std::string& error);

    const Connection& c_;
    Windows& windows_;
    Boxes& boxes_;
    SystemMenu& menu_;
    Foreign& foreign_;
    InputQueue& queue_;
    Time last_time_ = CurrentTime;  // of the last user event, for grabs and focus
    bool grabbed_ = false;          // the capture is on (its grab held, or tried again below)
    HWND capture_ = 0;              // the window of ours that holds the capture
    struct Drag {                   // a frame drawn by the display, dragged by its strip
        ::Window frame = None;
        int from_x = 0, from_y = 0;  // where the drag began, on the root
        int x = 0, y = 0;            // the frame's place then
    } drag_;
    bool picking_ = false;  // the next window asked for is the focused one (x11_desktop_path.h)
    // While another client holds the pointer, the capture's grab is tried again from
    // the event loop for about a second (give_up is set at the first retry).
    struct GrabRetry {
        bool on = false;
        Clock::time_point next, give_up;
    } grab_retry_;
    HPOINTER pointer_ = 0;
    std::map<HPOINTER, Cursor> cursors_;
    Cursor arrow_ = None;
};

}  // namespace kf::x11
