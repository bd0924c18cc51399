// wayland_system_menu.cpp - the system menu on Wayland: its surface, its events, and Move.
#include "platform/wayland/wayland_system_menu.h"

#include "platform/wayland/wayland_pointer.h"

namespace kf::wayland {

SystemMenu::SystemMenu(Connection& c, Fonts& fonts, const CodePage& code_page, const ULONG& double_click_time,
                       Pointer& pointer, InputQueue& queue)
    : widgets::SystemMenu(code_page, double_click_time, {SC_MOVE, SC_MINIMIZE, SC_CLOSE}, queue),
      c_(c),
      fonts_(fonts),
      pointer_(pointer),
      measure_(nullptr, fonts),
      popup_(c, fonts) {}

// The overlay under the pull-down (made first, so that it lies below) takes a click
// outside it.
bool SystemMenu::ShowPullDown(const Box& place) {
    pointer_.MenuOpening();
    popup_.Show(place, Widget());
    return true;
}

void SystemMenu::HidePullDown() {
    popup_.Hide();
    pointer_.MenuClosed();
}

void SystemMenu::PointerEvent(widgets::Event::Kind kind, int x, int y, int button) {
    Handle(widgets::Event{kind, x - Place().x, y - Place().y, button, 0});
}

bool SystemMenu::CarryOut(HWND frame, USHORT id) {
    if (id != SC_MOVE) return false;
    pointer_.StartMove(frame);
    return true;
}

}  // namespace kf::wayland
