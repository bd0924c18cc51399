// x11_system_menu.cpp - the system menu on X11: the arming of the pull-down, its
// opening and closing, and what its items do.
#include "platform/x11/x11_system_menu.h"

#include <iterator>

#include "platform/x11/x11_pointer.h"
#include "platform/x11/x11_window_at.h"

namespace kf::x11 {
namespace {

// _NET_WM_MOVERESIZE directions: moving and sizing with the keyboard (and the mouse).
constexpr long kSizeKeyboard = 9;
constexpr long kMoveKeyboard = 10;
constexpr long kSourceApplication = 1;

}  // namespace

SystemMenu::SystemMenu(const Connection& c, Painter& painter, Fonts& fonts, const CodePage& code_page,
                       const ULONG& double_click_time, Windows& windows, Pointer& pointer, InputQueue& queue)
    : c_(c), code_page_(code_page), double_click_time_(double_click_time), windows_(windows), pointer_(pointer),
      queue_(queue), pulldown_(std::make_unique<PullDown>(c, painter, fonts)) {}

void SystemMenu::Arm(::Window window, int x_root, int y_root, Time time) {
    auto now = std::chrono::steady_clock::now();
    // The server's times are milliseconds of 32 bits, which wrap around.
    const auto since = static_cast<uint32_t>(time - armed_.time);
    if (armed_.on && since <= double_click_time_) {  // the second press of a double click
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
    armed_ = Armed{true, false, frame, x_root, y_root, time, now + std::chrono::milliseconds(double_click_time_)};
}

void SystemMenu::OpenPullDown() {
    Armed armed = armed_;
    armed_ = Armed{};
    HWND menu = core::SystemPulldown(armed.frame);
    if (menu == 0) return;
    core::MenuItemView items[64];
    size_t n = core::MenuItems(menu, items, std::size(items));
    if (!pulldown_->Open(PullDownItems(items, n, code_page_), armed.x_root, armed.y_root)) {
        pointer_.GrabAgain();
        return;
    }
    pulldown_frame_ = armed.frame;
}

void SystemMenu::ClosePullDown() {
    if (!pulldown_->IsOpen()) return;
    pulldown_->Close();
    pulldown_frame_ = 0;
    // The pull-down's grab took the place of the capture's: give it back.
    pointer_.GrabAgain();
}

void SystemMenu::Disarm() { armed_ = Armed{}; }

void SystemMenu::Released() {
    if (armed_.on) armed_.released = true;
}

void SystemMenu::Forget(HWND frame) {
    if (pulldown_frame_ == frame) ClosePullDown();
    if (armed_.frame == frame) armed_ = Armed{};
}

bool SystemMenu::Handle(XEvent& ev) {
    ::Window window = ev.xany.window;
    // While the menu is open its grab sends the pointer's events over the pad's own
    // windows to those windows: a press there closes the menu, and nothing reaches
    // the pad.
    if (pulldown_->IsOpen() && window != pulldown_->Xid()) {
        switch (ev.type) {
        case ButtonPress: ClosePullDown(); return true;
        case ButtonRelease:
        case MotionNotify:
        case KeyPress:
        case KeyRelease: return true;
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
        return true;
    }
    return false;
}

SystemMenu::Clock::time_point SystemMenu::NextDeadline() const {
    return armed_.on && armed_.released ? armed_.deadline : Clock::time_point::max();
}

// Not while an event waits to be handled: it may be the second press of a double click
// that the pad has been too slow to read.
void SystemMenu::RunTimer() {
    if (armed_.on && armed_.released && Clock::now() >= armed_.deadline &&
        XEventsQueued(c_.dpy, QueuedAfterReading) == 0)
        OpenPullDown();
}

void SystemMenu::CarryOut(HWND frame, USHORT id) {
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
    in.time = static_cast<ULONG>(pointer_.LastTime());
    queue_.Push(in);
}

}  // namespace kf::x11
