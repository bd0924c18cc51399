// system_menu.h - the system menu's pull-down on a display that shows it itself (X11
// has no frame control for it, and on Wayland no window manager draws one): its
// arming by a right click on the pad, its opening and closing, and what its items do.
//
// A single right click on the pad arms it; it opens where the click was once the
// double-click interval has passed without a second press (counted from the release),
// so that a double click of the right button still reaches the pad as one.  While it
// is open every press, move, release and key goes to it (in its coordinates); a press
// outside it or Esc closes it; a choice goes to the core as the menu's choice, but for
// the items that the display carries out itself (Move, and Size on X11).
//
// A display derives its system menu part from SystemMenu and gives it the surface of
// the pull-down: where it measures, shows, draws and hides the pull-down, and what it
// does with Move and Size.
#pragma once

#include <chrono>
#include <vector>

#include "platform/shared/code_page.h"
#include "platform/shared/input_queue.h"
#include "platform/widgets/event.h"
#include "platform/widgets/pull_down.h"

namespace kf::widgets {

// The arming alone: which frame a right click armed, and when its pull-down opens.
class MenuArming {
public:
    using Clock = std::chrono::steady_clock;
    struct Armed {
        HWND frame = 0;
        int x = 0, y = 0;  // the press, on the screen, y down
    };

    // Mouse button 2 went down over `frame` (0 for none of ours, or a frame without a
    // system menu) at a point of the screen, at the display's event time `time` (in
    // milliseconds, 32 bits that wrap): armed, unless it is the second press of a double
    // click, which disarms.  The presses' own times tell a double click, as the core
    // tells it, however late the pad reads them; `now` only starts the interval after
    // which the pull-down opens.
    void Arm(HWND frame, int x, int y, ULONG time, ULONG double_click_ms, Clock::time_point now);
    void Disarm() { armed_ = State{}; }  // another button went down
    void Released() {
        if (armed_.on) armed_.released = true;
    }  // button 2 came up
    void Forget(HWND frame) {
        if (armed_.frame.frame == frame) Disarm();
    }
    // The time the armed pull-down opens, Clock::time_point::max() for none.
    Clock::time_point Deadline() const;
    // Once that time has come: the armed frame and point (and the arming is over);
    // false before it, or with nothing armed.
    bool Due(Clock::time_point now, Armed* out);

private:
    struct State {
        bool on = false;
        bool released = false;
        Armed frame;
        ULONG time = 0;  // of the press, the display's
        Clock::time_point deadline;
    } armed_;
};

class SystemMenu {
public:
    using Clock = MenuArming::Clock;

    // system_items: the system's items that the display carries out (SC_MOVE ...);
    // double_click_time: the display's, read at each right click.
    SystemMenu(const CodePage& code_page, const ULONG& double_click_time, std::vector<USHORT> system_items,
               InputQueue& queue);
    virtual ~SystemMenu() = default;
    SystemMenu(const SystemMenu&) = delete;
    SystemMenu& operator=(const SystemMenu&) = delete;

    // The arming, from the display's pointer: frame 0 when the press is on none; the
    // press's event time.
    void Arm(HWND frame, int x, int y, ULONG time) {
        arming_.Arm(MenuFrame(frame), x, y, time, double_click_time_, Clock::now());
    }
    void Disarm() { arming_.Disarm(); }
    void Released() { arming_.Released(); }
    Clock::time_point NextDeadline() const { return arming_.Deadline(); }
    // Opens the armed pull-down once its time has come, but not while input waits to
    // be read: it may be the second press of a double click.
    void RunTimer();

    // Opens the frame's pull-down at once, its top-left corner at a point of the screen
    // (y down, the painter's units), kept on the screen.
    void OpenAt(HWND frame, int x, int y);
    void Close();
    // A frame that goes away takes its pull-down, open or armed, with it.
    void Forget(HWND frame);

    bool IsOpen() const { return frame_ != 0; }
    HWND Frame() const { return frame_; }        // the frame the open pull-down is of
    const Box& Place() const { return place_; }  // on the screen, y down

    // An event for the open pull-down, in its own coordinates.
    void Handle(const Event& ev);

protected:
    const PullDown& Widget() const { return pulldown_; }

    // ---- the display's side ----
    virtual Painter& Measure() = 0;  // a painter to lay the pull-down out with
    virtual const Font* MenuFont() = 0;
    virtual Box Screen() = 0;  // in the painter's units
    // Shows the pull-down at its place (on the screen, y down); false when it cannot
    // (nothing is left shown then).
    virtual bool ShowPullDown(const Box& place) = 0;
    virtual void RepaintPullDown() = 0;  // Widget() has changed
    virtual void HidePullDown() = 0;
    // Carries out an item itself (Move, Size) and says so; false for the core's.
    virtual bool CarryOut(HWND frame, USHORT id) = 0;
    virtual ULONG EventTime() = 0;                 // of the choice, for the core
    virtual bool InputWaiting() { return false; }  // events come and not yet handled

private:
    static HWND MenuFrame(HWND frame);  // the frame, if it has a system menu

    const CodePage& code_page_;
    const ULONG& double_click_time_;
    std::vector<USHORT> system_items_;
    InputQueue& queue_;
    MenuArming arming_;
    PullDown pulldown_;
    HWND frame_ = 0;
    Box place_;
};

}  // namespace kf::widgets
