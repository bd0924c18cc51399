// wayland_system_menu.cpp - the system menu on Wayland: the arming of the pull-down,
// its opening and closing, and what its items do.
#include "platform/wayland/wayland_system_menu.h"

#include <iterator>

#include "platform/wayland/wayland_pointer.h"

namespace kf::wayland {

SystemMenu::SystemMenu(Connection& c, Fonts& fonts, const CodePage& code_page, const ULONG& double_click_time,
                       Windows& windows, Pointer& pointer, InputQueue& queue)
    : code_page_(code_page), double_click_time_(double_click_time), windows_(windows), pointer_(pointer),
      queue_(queue), pulldown_(std::make_unique<PullDown>(c, fonts)) {}

void SystemMenu::Arm(HWND frame, int x, int y) {
    auto now = Clock::now();
    if (armed_.on && now < armed_.deadline) {  // the second press of a double click
        armed_ = Armed{};
        return;
    }
    if (frame == 0 || core::SystemPulldown(frame) == 0) {
        armed_ = Armed{};
        return;
    }
    armed_ = Armed{true, false, frame, x, y, now + std::chrono::milliseconds(double_click_time_)};
}

void SystemMenu::Disarm() { armed_ = Armed{}; }

void SystemMenu::Released() {
    if (armed_.on) armed_.released = true;
}

void SystemMenu::OpenBelow(HWND frame, const Box& control) {
    armed_ = Armed{};
    if (Top* top = windows_.Find(frame)) Open(frame, top->shown_x + control.x, top->shown_y + control.y + control.h);
}

void SystemMenu::Open(HWND frame, int x, int y) {
    HWND menu = core::SystemPulldown(frame);
    if (windows_.Find(frame) == nullptr || menu == 0) return;
    core::MenuItemView items[64];
    size_t n = core::MenuItems(menu, items, std::size(items));
    pointer_.MenuOpening();  // the overlay under the menu takes a click outside it
    if (!pulldown_->Open(WaylandItems(PullDownItems(items, n, code_page_)), x, y)) {
        pointer_.MenuClosed();
        return;
    }
    pulldown_frame_ = frame;
}

void SystemMenu::Close() {
    if (!pulldown_->IsOpen()) return;
    pulldown_->Close();
    pulldown_frame_ = 0;
    pointer_.MenuClosed();
}

void SystemMenu::Forget(HWND frame) {
    if (pulldown_frame_ == frame) Close();
    if (armed_.frame == frame) armed_ = Armed{};
}

void SystemMenu::Release(int x, int y) {
    USHORT id = 0;
    if (pulldown_->Release(x, y, &id) == PullDown::Result::Chosen) {
        HWND frame = pulldown_frame_;
        Close();
        CarryOut(frame, id);
    }
}

void SystemMenu::Key(uint32_t keysym) {
    USHORT id = 0;
    switch (pulldown_->Key(keysym, &id)) {
    case PullDown::Result::Nothing: break;
    case PullDown::Result::Closed: Close(); break;
    case PullDown::Result::Chosen: {
        HWND frame = pulldown_frame_;
        Close();
        CarryOut(frame, id);
        break;
    }
    }
}

SystemMenu::Clock::time_point SystemMenu::NextDeadline() const {
    return armed_.on && armed_.released ? armed_.deadline : Clock::time_point::max();
}

void SystemMenu::RunTimer() {
    if (armed_.on && armed_.released && Clock::now() >= armed_.deadline) {
        Armed armed = armed_;
        armed_ = Armed{};
        Open(armed.frame, armed.x, armed.y);
    }
}

void SystemMenu::CarryOut(HWND frame, USHORT id) {
    if (id == SC_MOVE) {
        pointer_.StartMove(frame);
        return;
    }
    Input in;
    in.kind = InputKind::MenuChoose;
    in.hwnd = frame;
    in.id = id;
    in.time = last_time_;
    queue_.Push(in);
}

}  // namespace kf::wayland
