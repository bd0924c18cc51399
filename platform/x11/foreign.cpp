// foreign.cpp - the windows of other clients (focus, keystrokes), and the kernel's
// sleep and beep, which must let the server see every request made before them.
#include "platform/x11/x11_display.h"  // first: see there

#include <poll.h>

#include <cstdio>

#include "platform/x11/beep.h"
#include "platform/x11/delivery.h"
#include "platform/x11/focus.h"
#include "platform/x11/signals.h"

namespace kf::x11 {

bool X11Display::IsForeign(HWND hwnd) {
    // Our handles have the top bit set; an X window id has its top three bits clear.
    return hwnd > HWND_BOTTOM && (hwnd & 0xE0000000u) == 0;
}

KeyDelivery& X11Display::Delivery() {
    if (!delivery_) {
        std::string text = settings_.Text("delivery", "auto");
        DeliveryMode mode = DeliveryMode::Auto;
        if (!ParseDeliveryMode(text.c_str(), &mode))
            std::fprintf(stderr, "keyflick: X resource Keyflick.delivery: \"%s\" is none of auto, sendevent, xtest; "
                                 "using auto\n", text.c_str());
        delivery_ = std::make_unique<KeyDelivery>(c_.dpy, mode, code_page_->name);
    }
    return *delivery_;
}

bool X11Display::PostForeign(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_CHAR) return false;  // nothing else has a meaning for another client
    if (ended_ || closing_) return false;  // the rest of a string that was cut short
    return Delivery().PostChar(static_cast<::Window>(hwnd), LONGFROMMP(mp1), LONGFROMMP(mp2));
}

// A target that has closed is not focused: its id may name another program's window.
void X11Display::FocusForeign(HWND hwnd) {
    if (!Delivery().Alive(static_cast<::Window>(hwnd))) return;
    FocusWindow(c_.dpy, static_cast<::Window>(hwnd), last_time_);
}

// The pad itself never takes the keyboard (its frame says input False): the focus
// stays in the window it types into.  Only a message box asks for the keys.
void X11Display::FocusOurs(HWND toplevel) {
    auto it = boxes_.find(toplevel);
    if (it == boxes_.end()) return;
    XSetInputFocus(c_.dpy, it->second->Xid(), RevertToParent, CurrentTime);
}

// A pause waits on the end signals and on the X connection as well: an end signal, or
// the window manager's close request for the pad, cuts the string being typed short
// (nothing more is posted, no more pauses are made, so the pad's loop runs out at
// once).  The close request stays in the queue, and closes the pad as ever.
void X11Display::Sleep(ULONG ms) {
    if (delivery_) delivery_->EndPress();  // no key is held through a pause
    if (ended_ || closing_) return;
    SyncFrames();
    XFlush(c_.dpy);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (TakeEndSignal(end_signal_fd_)) {
            ended_ = true;
            return;
        }
        if (CloseRequested()) {
            closing_ = true;
            return;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        pollfd p[] = {{ConnectionNumber(c_.dpy), POLLIN, 0}, {end_signal_fd_, POLLIN, 0}};
        poll(p, end_signal_fd_ >= 0 ? 2 : 1, static_cast<int>(left.count()));
    }
}

// Whether the window manager has asked one of our frames to close: the events that
// have come are read into the queue and looked through, none taken out.
bool X11Display::CloseRequested() {
    struct Look {
        X11Display* self;
        bool found;
    } look{this, false};
    auto is_close = [](::Display*, XEvent* ev, XPointer arg) -> Bool {
        auto* l = reinterpret_cast<Look*>(arg);
        const XClientMessageEvent& cm = ev->xclient;
        if (ev->type == ClientMessage && cm.message_type == l->self->c_.atoms.WM_PROTOCOLS &&
            static_cast<Atom>(cm.data.l[0]) == l->self->c_.atoms.WM_DELETE_WINDOW) {
            XWin* w = l->self->Find(l->self->HandleOf(cm.window));
            if (w != nullptr && w->kind == core::Kind::Frame) l->found = true;
        }
        return False;  // leave every event where it is
    };
    XEventsQueued(c_.dpy, QueuedAfterReading);
    XEvent unused;
    XCheckIfEvent(c_.dpy, &unused, is_close, reinterpret_cast<XPointer>(&look));
    return look.found;
}

void X11Display::Beep(USHORT hz, ULONG ms) {
    if (ended_) return;
    XFlush(c_.dpy);
    x11::Beep(c_.dpy, hz, static_cast<int>(ms));
}

}  // namespace kf::x11
