// x11_input.cpp - WaitInput: X events become the core's Input records, each event
// routed to the part it is for, one handler per event type in the parts.
#include "platform/x11/x11_display.h"  // first: see there

#include <poll.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/shared/desktop_keys.h"
#include "platform/x11/x11_desktop_path.h"
#include "platform/x11/x11_notices.h"

namespace kf::x11 {
namespace {

constexpr size_t kDesktopFds = 2;  // the desktop's keys: its session's descriptors (libei, D-Bus)

}  // namespace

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
            // (poll ignores a negative descriptor: a slot left unused)
            pollfd p[2 + kDesktopFds] = {{ConnectionNumber(c_.dpy), POLLIN, 0}, {signals_.Fd(), POLLIN, 0}};
            int fds[kDesktopFds];
            DesktopKeys* keys = DesktopKeysInUse();
            const size_t n = keys != nullptr ? keys->WatchFds(fds, kDesktopFds) : 0;
            for (size_t i = 0; i < kDesktopFds; ++i) p[2 + i] = pollfd{i < n ? fds[i] : -1, POLLIN, 0};
            poll(p, std::size(p), MillisecondsToNextTimer());
            bool desktop = false;
            for (size_t i = 0; i < n; ++i) desktop = desktop || p[2 + i].revents != 0;
            if (std::string line; desktop && keys->Watch(&line))
                Notices(c_.dpy).Say(("keyflick: " + line + "\n").c_str());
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
