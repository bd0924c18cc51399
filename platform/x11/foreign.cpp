// foreign.cpp - the windows of other clients (focus, keystrokes), and the kernel's
// sleep and beep, which must let the server see every request made before them.
#include "platform/x11/x11_display.h"  // first: see there

#include <time.h>

#include <cstdio>

#include "platform/x11/beep.h"
#include "platform/x11/delivery.h"
#include "platform/x11/focus.h"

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

void X11Display::Sleep(ULONG ms) {
    if (delivery_) delivery_->EndPress();  // no key is held through a pause
    SyncFrames();
    XFlush(c_.dpy);
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0) {
    }
}

void X11Display::Beep(USHORT hz, ULONG ms) {
    XFlush(c_.dpy);
    x11::Beep(c_.dpy, hz, static_cast<int>(ms));
}

}  // namespace kf::x11
