// x11_input.cpp - WaitInput: X events become the core's Input records, one handler per
// event type.  Mouse buttons are numbered as the platform numbers them: 1 the left,
// 2 the right, 3 the middle.  Points are the pointer's, in screen coordinates.
#include "platform/x11/x11_display.h"  // first: see there

#include <poll.h>

#include <algorithm>

#include "platform/x11/delivery.h"

namespace kf::x11 {
namespace {

int PlatformButton(unsigned x_button) {
    switch (x_button) {
    case Button1: return 1;
    case Button3: return 2;
    case Button2: return 3;
    default: return 0;  // the wheel and extra buttons
    }
}

}  // namespace

// Input ends for good when an end signal comes (x11_signals.h): the core then dismisses
// any box and closes the pad as its Close does.
bool X11Display::WaitInput(Input* in) {
    if (delivery_) delivery_->EndPress();  // asking for input again: the press has ended
    for (;;) {
        if (signals_.Check()) {
            in->kind = InputKind::EndOfInput;
            return false;
        }
        if (queue_.Take(in)) return true;
        windows_.SyncFrames();
        RunTimers();
        if (!queue_.Empty()) continue;
        if (XPending(c_.dpy) == 0) {  // flushes our requests, reads what has come
            pollfd p[] = {{ConnectionNumber(c_.dpy), POLLIN, 0}, {signals_.Fd(), POLLIN, 0}};
            poll(p, signals_.Fd() >= 0 ? 2 : 1, MillisecondsToNextTimer());
            continue;
        }
        XEvent ev;
        XNextEvent(c_.dpy, &ev);
        Handle(ev);
    }
}

Input X11Display::MouseInput(InputKind kind, int x_root, int y_root, ::Window window, Time time, int button) {
    Input in;
    in.kind = kind;
    in.hwnd = windows_.HandleOf(window);
    in.pt = POINTL{x_root, c_.PlatformY(y_root)};
    in.button = button;
    in.time = static_cast<ULONG>(time);
    return in;
}

void X11Display::Handle(XEvent& ev) {
    ::Window window = ev.xany.window;
    // While the menu is open its grab sends the pointer's events over the pad's own
    // windows to those windows: a press there closes the menu, and nothing reaches
    // the pad.
    if (pulldown_->IsOpen() && window != pulldown_->Xid()) {
        switch (ev.type) {
        case ButtonPress: ClosePullDown(); return;
        case ButtonRelease:
        case MotionNotify:
        case KeyPress:
        case KeyRelease: return;
        default: break;
        }
    }
    if (pulldown_->IsOpen() && window == pulldown_->Xid()) {
        USHORT id = 0;
        switch (pulldown_->Handle(ev, &id)) {
        case PullDown::Result::Nothing: break;
        case PullDown::Result::Closed: ClosePullDown(); break;
        case PullDown::Result::Chosen: {
            HWND frame = pulldown_frame_;
            ClosePullDown();
            CarryOut(frame, id);
            break;
        }
        }
        return;
    }
    if (boxes_.Handle(ev)) return;
    switch (ev.type) {
    case ButtonPress: OnButtonPress(ev.xbutton); break;
    case ButtonRelease: OnButtonRelease(ev.xbutton); break;
    case MotionNotify: OnMotion(ev.xmotion); break;
    case Expose: windows_.OnExpose(ev.xexpose); break;
    case ConfigureNotify: windows_.OnConfigure(ev.xconfigure); break;
    case ClientMessage: windows_.OnClientMessage(ev.xclient); break;
    case MapNotify: windows_.OnMap(ev.xmap); break;
    case UnmapNotify: windows_.OnUnmap(ev.xunmap); break;
    case MappingNotify: OnMapping(ev.xmapping); break;
    default:
        if (delivery_) delivery_->HandleEvent(ev);  // XKB notifications, DestroyNotify
        break;
    }
}

void X11Display::OnButtonPress(const XButtonEvent& ev) {
    last_time_ = ev.time;
    int button = PlatformButton(ev.button);
    if (button == 0) return;
    if (button == 2) {
        ArmPullDown(ev.window, ev.x_root, ev.y_root);
    } else {
        armed_ = Armed{};
    }
    queue_.Push(MouseInput(InputKind::ButtonDown, ev.x_root, ev.y_root, ev.window, ev.time, button));
}

void X11Display::OnButtonRelease(const XButtonEvent& ev) {
    last_time_ = ev.time;
    int button = PlatformButton(ev.button);
    if (button == 0) return;
    if (button == 2 && armed_.on) armed_.released = true;
    queue_.Push(MouseInput(InputKind::ButtonUp, ev.x_root, ev.y_root, ev.window, ev.time, button));
}

void X11Display::OnMotion(XMotionEvent& ev) {
    // Only the latest of a run of moves matters.
    XEvent next;
    while (XEventsQueued(c_.dpy, QueuedAlready) > 0) {
        XPeekEvent(c_.dpy, &next);
        if (next.type != MotionNotify) break;
        XNextEvent(c_.dpy, &next);
        ev = next.xmotion;
    }
    last_time_ = ev.time;
    queue_.Push(MouseInput(InputKind::PointerMove, ev.x_root, ev.y_root, ev.window, ev.time, 0));
}

void X11Display::OnMapping(XMappingEvent& ev) {
    XRefreshKeyboardMapping(&ev);
    if (ev.request == MappingKeyboard && delivery_) delivery_->KeymapChanged();
}

int X11Display::MillisecondsToNextTimer() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::time_point::max();
    if (armed_.on && armed_.released) next = armed_.deadline;
    if (grab_retry_.on) next = std::min(next, grab_retry_.next);
    if (next == Clock::time_point::max()) return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
}

void X11Display::RunTimers() {
    if (armed_.on && armed_.released && std::chrono::steady_clock::now() >= armed_.deadline) OpenPullDown();
    RetryGrab();
}

}  // namespace kf::x11
