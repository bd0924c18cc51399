// x11_system_menu.h - the display's part for the system menu: the pull-down
// (x11_menu.h) and its arming.  A single right click on the pad arms it; it opens once
// the double-click interval has passed without a second press, so that a double click
// still reaches the pad as one.  Move and Size are handed to the window manager; every
// other choice goes to the core as the menu's choice.
#pragma once

#include "platform/core/window_info.h"
#include "platform/shared/input_queue.h"

#include <X11/Xlib.h>

#include <chrono>
#include <memory>

#include "platform/shared/code_page.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_fonts.h"
#include "platform/x11/x11_menu.h"
#include "platform/x11/x11_paint.h"
#include "platform/x11/x11_windows.h"

namespace kf::x11 {

class Pointer;

class SystemMenu {
public:
    using Clock = std::chrono::steady_clock;

    // double_click_time: the display's, read at each right click.
    SystemMenu(const Connection& c, Painter& painter, Fonts& fonts, const CodePage& code_page,
               const ULONG& double_click_time, Windows& windows, Pointer& pointer, InputQueue& queue);
    SystemMenu(const SystemMenu&) = delete;
    SystemMenu& operator=(const SystemMenu&) = delete;

    // Mouse button 2 went down on `window` (the root while the pointer is grabbed) at
    // the server's time `time`: arms the pull-down, or disarms it on the second press
    // of a double click (told by the presses' own times, as the core tells it, however
    // late the pad reads them).
    void Arm(::Window window, int x_root, int y_root, Time time);
    void Disarm();  // another button went down
    void Released();  // mouse button 2 came up: the interval runs from here
    // A frame that goes away takes its pull-down, open or armed, with it.
    void Forget(HWND frame);

    bool IsOpen() const { return pulldown_->IsOpen(); }
    ::Window Xid() const { return pulldown_->Xid(); }
    HWND Frame() const { return pulldown_frame_; }  // the frame the open pull-down is of

    // While the pull-down is open: its own events, and every pointer and key event
    // over the pad's windows (a press there closes it).  False for an event it lets by.
    bool Handle(XEvent& ev);
    // The time the armed pull-down opens, Clock::time_point::max() for none; RunTimer
    // opens it once that time has come.
    Clock::time_point NextDeadline() const;
    void RunTimer();

private:
    void OpenPullDown();
    void ClosePullDown();
    void CarryOut(HWND frame, USHORT id);

    const Connection& c_;
    const CodePage& code_page_;
    const ULONG& double_click_time_;
    Windows& windows_;
    Pointer& pointer_;
    InputQueue& queue_;
    struct Armed {
        bool on = false;
        bool released = false;
        HWND frame = 0;
        int x_root = 0, y_root = 0;
        Time time = CurrentTime;  // of the press, the server's
        Clock::time_point deadline;
    } armed_;
    std::unique_ptr<PullDown> pulldown_;
    HWND pulldown_frame_ = 0;
};

}  // namespace kf::x11
