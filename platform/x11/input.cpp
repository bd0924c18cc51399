// input.cpp - WaitInput: X events become the core's Input records, one handler per
// event type.  Mouse buttons are numbered as the platform numbers them: 1 the left,
// 2 the right, 3 the middle.  Points are the pointer's, in screen coordinates.
#include "platform/x11/x11_display.h"  // first: see there

#include <poll.h>

#include <algorithm>

#include "platform/x11/delivery.h"
#include "platform/x11/signals.h"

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

// Input ends for good when an end signal comes (signals.h): the core then dismisses
// any box and closes the pad as its Close does.
bool X11Display::WaitInput(Input* in) {
    if (delivery_) delivery_->EndPress();  // asking for input again: the press has ended
    for (;;) {
        if (ended_ || TakeEndSignal(end_signal_fd_)) {
            ended_ = true;
            in->kind = InputKind::EndOfInput;
            return false;
        }
        if (!pending_.empty()) {
            *in = pending_.front();
            pending_.pop_front();
            return true;
        }
        SyncFrames();
        RunTimers();
        if (!pending_.empty()) continue;
        if (XPending(c_.dpy) == 0) {  // flushes our requests, reads what has come
            pollfd p[] = {{ConnectionNumber(c_.dpy), POLLIN, 0}, {end_signal_fd_, POLLIN, 0}};
            poll(p, end_signal_fd_ >= 0 ? 2 : 1, MillisecondsToNextTimer());
            continue;
        }
        XEvent ev;
        XNextEvent(c_.dpy, &ev);
        Handle(ev);
    }
}

void X11Display::Push(const Input& in) {
    // Newer news of the same kind replaces what is still waiting.
    if (!pending_.empty()) {
        Input& last = pending_.back();
        bool same = last.kind == in.kind && last.hwnd == in.hwnd;
        if (same && (in.kind == InputKind::PointerMove || in.kind == InputKind::Configure)) {
            last = in;
            return;
        }
    }
    if (in.kind == kExposeInput) {
        for (const Input& waiting : pending_)
            if (waiting.kind == kExposeInput && waiting.hwnd == in.hwnd) return;
    }
    pending_.push_back(in);
}

Input X11Display::MouseInput(InputKind kind, int x_root, int y_root, ::Window window, Time time, int button) {
    Input in;
    in.kind = kind;
    in.hwnd = HandleOf(window);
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
    HWND box_hwnd = 0;
    if (BoxWindow* box = BoxOf(window, &box_hwnd)) {
        if (box->Handle(ev)) {
            if (box_hwnd != 0) {
                Input in;
                in.kind = InputKind::BoxDismiss;
                in.hwnd = box_hwnd;
                Push(in);
            } else {
                std::erase_if(notices_, [box](const std::unique_ptr<BoxWindow>& n) { return n.get() == box; });
            }
        }
        return;
    }
    switch (ev.type) {
    case ButtonPress: OnButtonPress(ev.xbutton); break;
    case ButtonRelease: OnButtonRelease(ev.xbutton); break;
    case MotionNotify: OnMotion(ev.xmotion); break;
    case Expose: OnExpose(ev.xexpose); break;
    case ConfigureNotify: OnConfigure(ev.xconfigure); break;
    case ClientMessage: OnClientMessage(ev.xclient); break;
    case MapNotify: OnMap(ev.xmap); break;
    case UnmapNotify: OnUnmap(ev.xunmap); break;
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
    Push(MouseInput(InputKind::ButtonDown, ev.x_root, ev.y_root, ev.window, ev.time, button));
}

void X11Display::OnButtonRelease(const XButtonEvent& ev) {
    last_time_ = ev.time;
    int button = PlatformButton(ev.button);
    if (button == 0) return;
    if (button == 2 && armed_.on) armed_.released = true;
    Push(MouseInput(InputKind::ButtonUp, ev.x_root, ev.y_root, ev.window, ev.time, button));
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
    Push(MouseInput(InputKind::PointerMove, ev.x_root, ev.y_root, ev.window, ev.time, 0));
}

void X11Display::OnExpose(const XExposeEvent& ev) {
    if (ev.count != 0) return;  // the last of a series says it for all
    HWND hwnd = HandleOf(ev.window);
    if (hwnd == 0) return;
    Input in;
    in.kind = kExposeInput;
    in.hwnd = hwnd;
    Push(in);
}

void X11Display::OnConfigure(const XConfigureEvent& ev) {
    HWND hwnd = HandleOf(ev.window);
    XWin* w = Find(hwnd);
    if (w == nullptr || w->kind != core::Kind::Frame) return;
    // Behind a reparenting window manager the event's x and y are the decoration's;
    // ask where the frame lies on the screen.
    int x = 0, y = 0;
    ::Window child = None;
    if (!XTranslateCoordinates(c_.dpy, w->xid, c_.root, 0, 0, &x, &y, &child)) return;
    w->known = Box{x, y, ev.width, ev.height};
    w->known_valid = true;
    Input in;
    in.kind = InputKind::Configure;
    in.hwnd = hwnd;
    in.x = x;
    in.y = c_.height - (y + ev.height);
    in.w = ev.width;
    in.h = ev.height;
    Push(in);
}

void X11Display::OnClientMessage(const XClientMessageEvent& ev) {
    if (ev.message_type != c_.atoms.WM_PROTOCOLS || static_cast<Atom>(ev.data.l[0]) != c_.atoms.WM_DELETE_WINDOW)
        return;
    HWND hwnd = HandleOf(ev.window);
    if (hwnd == 0) return;
    Input in;
    in.kind = InputKind::CloseRequest;
    in.hwnd = hwnd;
    Push(in);
}

// A frame that the window manager maps again after iconifying it is restored; one it
// unmaps while we keep it shown is iconified.  The core learns either as the system
// command it would be from the system menu.
void X11Display::OnMap(const XMapEvent& ev) {
    XWin* w = Find(HandleOf(ev.window));
    if (w == nullptr || w->kind != core::Kind::Frame || !w->iconic) return;
    w->iconic = false;
    Input in;
    in.kind = InputKind::MenuChoose;
    in.hwnd = w->hwnd;
    in.id = SC_RESTORE;
    Push(in);
}

void X11Display::OnUnmap(const XUnmapEvent& ev) {
    XWin* w = Find(HandleOf(ev.window));
    if (w == nullptr || w->kind != core::Kind::Frame || !w->mapped || w->iconic) return;
    w->iconic = true;
    Input in;
    in.kind = InputKind::MenuChoose;
    in.hwnd = w->hwnd;
    in.id = SC_MINIMIZE;
    Push(in);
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
