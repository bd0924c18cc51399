// x11_system_menu.cpp - the system menu on X11: a single right click on the pad opens the
// pull-down, once the double-click interval has passed without a second press, so that
// a double click still reaches the pad as one.  Move and Size are handed to the window
// manager; every other choice goes to the core as the menu's choice.
#include "platform/x11/x11_display.h"  // first: see there

#include <iterator>

#include "platform/x11/x11_grab.h"
#include "platform/x11/x11_window_at.h"

namespace kf::x11 {
namespace {

// _NET_WM_MOVERESIZE directions: moving and sizing with the keyboard (and the mouse).
constexpr long kSizeKeyboard = 9;
constexpr long kMoveKeyboard = 10;
constexpr long kSourceApplication = 1;

}  // namespace

void X11Display::ArmPullDown(::Window window, int x_root, int y_root) {
    auto now = std::chrono::steady_clock::now();
    if (armed_.on && now < armed_.deadline) {  // the second press of a double click
        armed_ = Armed{};
        return;
    }
    // While the pointer is grabbed, every press arrives on the root: find what lies
    // under the pointer.
    HWND hwnd = windows_.HandleOf(window);
    if (hwnd == 0) hwnd = windows_.HandleOf(DeepestWindowAt(c_.dpy, x_root, y_root, nullptr));
    HWND frame = windows_.FrameOf(hwnd);
    if (frame == 0 || core::SystemPulldown(frame) == 0) {
        armed_ = Armed{};
        return;
    }
    armed_ = Armed{true, false, frame, x_root, y_root, now + std::chrono::milliseconds(double_click_time_)};
}

void X11Display::OpenPullDown() {
    Armed armed = armed_;
    armed_ = Armed{};
    HWND menu = core::SystemPulldown(armed.frame);
    if (menu == 0) return;
    core::MenuItemView items[64];
    size_t n = core::MenuItems(menu, items, std::size(items));
    if (!pulldown_->Open(PullDownItems(items, n, code_page_), armed.x_root, armed.y_root)) {
        if (grabbed_) Regrab();
        return;
    }
    pulldown_frame_ = armed.frame;
}

void X11Display::ClosePullDown() {
    if (!pulldown_->IsOpen()) return;
    pulldown_->Close();
    pulldown_frame_ = 0;
    // The pull-down's grab took the place of the capture's: give it back.
    if (grabbed_) Regrab();
}

void X11Display::CarryOut(HWND frame, USHORT id) {
    XWin* w = windows_.Find(frame);
    if (w == nullptr) return;
    if (id == SC_MOVE || id == SC_SIZE) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w->xid;
        ev.xclient.message_type = c_.atoms._NET_WM_MOVERESIZE;
        ev.xclient.format = 32;
        ev.xclient.data.l[2] = id == SC_MOVE ? kMoveKeyboard : kSizeKeyboard;
        ev.xclient.data.l[4] = kSourceApplication;
        XSendEvent(c_.dpy, c_.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        XFlush(c_.dpy);
        return;
    }
    Input in;
    in.kind = InputKind::MenuChoose;
    in.hwnd = frame;
    in.id = id;
    in.time = static_cast<ULONG>(last_time_);
    queue_.Push(in);
}

}  // namespace kf::x11
