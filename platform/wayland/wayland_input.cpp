// wayland_input.cpp - WaitInput: the compositor's events become the core's Input
// records.  The listeners of the parts only make records (and draw the display's own
// surfaces); nothing here calls into the core.
//
// The connection is read with wl_display_prepare_read / read_events /
// dispatch_pending, because the Foreign part keeps its proxies on an event queue of
// its own: whichever of us reads the socket, each queue's events wait for their owner.
#include "platform/wayland/wayland_display.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>

namespace kf::wayland {

// Input ends for good when an end signal comes (platform/shared/end_signals.h): the
// core then dismisses any box and closes the pad as its Close does.  The compositor
// going away ends the pad at once (Connection::Lost: one line, status 1).
bool WaylandDisplay::WaitInput(Input* in) {
    foreign_.EndPress();  // asking for input again: the press has ended
    wl_display* d = c_.display;
    for (;;) {
        if (signals_.Check()) {
            in->kind = InputKind::EndOfInput;
            return false;
        }
        pointer_.ResolvePick();  // the choosing click, out of the listeners
        if (queue_.Take(in)) return true;
        windows_.SyncFrames();
        menu_.RunTimer();
        if (!queue_.Empty()) continue;
        Present();
        // The virtual keyboard once the first frame is committed: the compositor
        // compiles its keymap before it handles what comes after it.
        if (!foreign_.KeyboardStarted() && windows_.Settled()) foreign_.StartKeyboard();
        // Events already read run first, and then everything above runs again before
        // the wait: a configure among them (the capture's overlay, a box) must be
        // answered with a buffer now, not after the next event, which may never come.
        if (wl_display_prepare_read(d) != 0) {
            if (wl_display_dispatch_pending(d) < 0) c_.Lost();
            continue;
        }
        if (!queue_.Empty()) {
            wl_display_cancel_read(d);
            continue;
        }
        if (wl_display_flush(d) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(d);
            c_.Lost();
        }
        pollfd p[] = {{wl_display_get_fd(d), POLLIN, 0}, {signals_.Fd(), POLLIN, 0}};
        int ready = poll(p, signals_.Fd() >= 0 ? 2 : 1, MillisecondsToNextTimer());
        if (ready > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            if (wl_display_read_events(d) < 0) c_.Lost();
        } else {
            wl_display_cancel_read(d);
        }
        if (wl_display_dispatch_pending(d) < 0) c_.Lost();
    }
}

void WaylandDisplay::Present() {
    windows_.Present();
    boxes_.Present();
    menu_.Present();
    pointer_.Present();
}

int WaylandDisplay::MillisecondsToNextTimer() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = menu_.NextDeadline();
    if (next == Clock::time_point::max()) return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
}

}  // namespace kf::wayland
