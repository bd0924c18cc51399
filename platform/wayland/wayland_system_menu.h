// wayland_system_menu.h - the display's part for the system menu: the pull-down
// (wayland_menu.h) and its arming, as on X11.  A single right click on the pad arms
// it; it opens once the double-click interval has passed without a second press, so
// that a double click still reaches the pad as one.  A click on the frame's
// system-menu control opens it at once.  Move makes the frame follow the pointer (the
// pointer's part); every other choice goes to the core as the menu's choice.
#pragma once

#include <chrono>
#include <memory>

#include "platform/core/window_info.h"
#include "platform/shared/code_page.h"
#include "platform/shared/input_queue.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_fonts.h"
#include "platform/wayland/wayland_menu.h"
#include "platform/wayland/wayland_windows.h"

namespace kf::wayland {

class Pointer;

class SystemMenu {
public:
    using Clock = std::chrono::steady_clock;

    SystemMenu(Connection& c, Fonts& fonts, const CodePage& code_page, const ULONG& double_click_time,
               Windows& windows, Pointer& pointer, InputQueue& queue);
    SystemMenu(const SystemMenu&) = delete;
    SystemMenu& operator=(const SystemMenu&) = delete;

    // Mouse button 2 went down over `frame` at a point of the output (y down): arms
    // the pull-down, or disarms it on the second press of a double click.
    void Arm(HWND frame, int x, int y);
    void Disarm();    // another button went down
    void Released();  // mouse button 2 came up: the interval runs from here
    // The system-menu control (its box in the frame) was clicked: open now, below it.
    void OpenBelow(HWND frame, const Box& control);
    void Forget(HWND frame);

    bool IsOpen() const { return pulldown_->IsOpen(); }
    wl_surface* Surface() const { return pulldown_->Surface(); }
    Box Place() const { return pulldown_->Place(); }
    HWND Frame() const { return pulldown_frame_; }
    void Present() { pulldown_->Present(); }

    // The pointer's events on the pull-down (its own coordinates), a press anywhere
    // else of ours, and the keys while it is open.
    void Motion(int x, int y) { pulldown_->Motion(x, y); }
    void Release(int x, int y);
    void PressElsewhere() { Close(); }
    void Key(uint32_t keysym);

    // The time the armed pull-down opens, Clock::time_point::max() for none; RunTimer
    // opens it once that time has come.
    Clock::time_point NextDeadline() const;
    void RunTimer();
    ULONG LastTime() const { return last_time_; }
    void SetTime(ULONG time) { last_time_ = time; }

private:
    void Open(HWND frame, int x, int y);  // at a point of the output
    void Close();
    void CarryOut(HWND frame, USHORT id);

    const CodePage& code_page_;
    const ULONG& double_click_time_;
    Windows& windows_;
    Pointer& pointer_;
    InputQueue& queue_;
    struct Armed {
        bool on = false;
        bool released = false;
        HWND frame = 0;
        int x = 0, y = 0;
        Clock::time_point deadline;
    } armed_;
    std::unique_ptr<PullDown> pulldown_;
    HWND pulldown_frame_ = 0;
    ULONG last_time_ = 0;
};

}  // namespace kf::wayland
