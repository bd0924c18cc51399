// x11_input.cpp - WaitInput: X events become the core's Input records, each event
// routed to the part it is for, one handler per event type in the parts.
#include "platform/x11/x11_display.h"  // first: see there

#include <poll.h>

#include <algorithm>

namespace kf::x11 {

// Input ends for good when an end signal comes (platform/shared/end_signals.h): the core then dismisses
// any box and closes the pad as its Close does.
bool X11Display::WaitInput(Input* in) {
    foreign_.EndPress();  // asking for input again: the press has ended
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

// While the pull-down is open it takes the pointer's and the keys' events; a box takes
// its own.
void X11Display::Handle(XEvent& ev) {
    if (menu_.Handle(ev)) return;
    if (boxes_.Handle(ev)) return;
    switch (ev.type) {
    case ButtonPress: pointer_.OnButtonPress(ev.xbutton); break;
    case ButtonRelease: pointer_.OnButtonRelease(ev.xbutton); break;
    case MotionNotify: pointer_.OnMotion(ev.xmotion); break;
    case Expose: windows_.OnExpose(ev.xexpose); break;
    case ConfigureNotify: windows_.OnConfigure(ev.xconfigure); break;
    case ClientMessage: windows_.OnClientMessage(ev.xclient); break;
    case MapNotify: windows_.OnMap(ev.xmap); break;
    case UnmapNotify: windows_.OnUnmap(ev.xunmap); break;
    case MappingNotify: foreign_.OnMapping(ev.xmapping); break;
    case DestroyNotify:
        windows_.OnDestroy(ev.xdestroywindow);
        foreign_.HandleEvent(ev);  // the targets' destruction
        break;
    default:
        foreign_.HandleEvent(ev);  // XKB notifications, DestroyNotify
        break;
    }
}

int X11Display::MillisecondsToNextTimer() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = std::min({menu_.NextDeadline(), pointer_.NextRetry(), foreign_.NextDeadline()});
    if (next == Clock::time_point::max()) return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
}

void X11Display::RunTimers() {
    menu_.RunTimer();
    pointer_.RetryGrab();
    foreign_.RunTimer();
}

}  // namespace kf::x11
