// system_menu.cpp - the arming of the system menu, its opening and closing, and its choices.
#include "platform/widgets/system_menu.h"

#include <iterator>

namespace kf::widgets {

void MenuArming::Arm(HWND frame, int x, int y, ULONG time, ULONG double_click_ms, Clock::time_point now) {
    // Unsigned 32-bit subtraction survives the wrap of the event clock: a press at 0xFFFFFF00
    // followed by one at 0x00000064 gives 0x164, 356 ms.
    const uint32_t since = static_cast<uint32_t>(time - armed_.time);
    if (armed_.on && since <= double_click_ms) {  // the second press of a double click
        Disarm();
        return;
    }
    if (frame == 0) {
        Disarm();
        return;
    }
    // The deadline runs from this press, and the release only unblocks it: with a 500 ms interval,
    // a button held for 700 ms is due as soon as it comes up.
    armed_ = State{true, false, Armed{frame, x, y}, time, now + std::chrono::milliseconds(double_click_ms)};
}

MenuArming::Clock::time_point MenuArming::Deadline() const {
    return armed_.on && armed_.released ? armed_.deadline : Clock::time_point::max();
}

bool MenuArming::Due(Clock::time_point now, Armed* out) {
    if (!armed_.on || !armed_.released || now < armed_.deadline) return false;
    *out = armed_.frame;
    Disarm();
    return true;
}

SystemMenu::SystemMenu(const CodePage& code_page, const ULONG& double_click_time, std::vector<USHORT> system_items,
                       InputQueue& queue)
    : code_page_(code_page),
      double_click_time_(double_click_time),
      system_items_(std::move(system_items)),
      queue_(queue) {}

HWND SystemMenu::MenuFrame(HWND frame) { return frame != 0 && core::SystemPulldown(frame) != 0 ? frame : 0; }

void SystemMenu::RunTimer() {
    MenuArming::Armed armed;
    // Returning here leaves the arming in place, so a second press still waiting to be read can
    // reach Arm and cancel it; otherwise a later call opens the pull-down.
    if (arming_.Deadline() <= Clock::now() && InputWaiting()) return;
    if (arming_.Due(Clock::now(), &armed)) OpenAt(armed.frame, armed.x, armed.y);
}

void SystemMenu::OpenAt(HWND frame, int x, int y) {
    // A direct call may come while a click is armed; left armed, it would open a pull-down again
    // later.
    arming_.Disarm();
    Close();
    const HWND menu = core::SystemPulldown(frame);
    if (menu == 0) return;
    core::MenuItemView items[64];
    const size_t n = core::MenuItems(menu, items, std::size(items));
    std::vector<PullDownItem> shown = PullDownItems(items, n, code_page_, system_items_);
    if (shown.empty()) return;
    pulldown_.Layout(std::move(shown), Measure(), MenuFont());
    const Box screen = Screen();
    const Box place = pulldown_.PlaceAt(x, y, screen.w, screen.h);
    // frame_ is still 0 here, so IsOpen() is false during the showing, and on failure Close()
    // would return early: the layout is cleared directly.
    if (!ShowPullDown(place)) {
        pulldown_.Clear();
        return;
    }
    frame_ = frame;
    place_ = place;
}

// Closed before the display hides it: while it hides it (and gives the pointer back
// to the capture), the menu is no longer open.
void SystemMenu::Close() {
    if (frame_ == 0) return;
    frame_ = 0;
    HidePullDown();
    pulldown_.Clear();
    place_ = Box{};
}

void SystemMenu::Forget(HWND frame) {
    if (frame_ == frame) Close();
    arming_.Forget(frame);
}

void SystemMenu::Handle(const Event& ev) {
    if (frame_ == 0) return;
    const PullDown::Outcome out = pulldown_.Handle(ev);
    switch (out.act) {
    case PullDown::Outcome::Act::Nothing:
        if (out.repaint) RepaintPullDown();
        return;
    case PullDown::Outcome::Act::Closed: Close(); return;
    case PullDown::Outcome::Act::Chosen: {
        // Close() zeroes frame_, so the frame is copied first; out is a copy too and outlives the
        // cleared items.
        const HWND frame = frame_;
        Close();
        // Only a choice the display declines is queued for the core.
        if (!CarryOut(frame, out.id)) queue_.Push(MenuChoice(frame, out.id, EventTime()));
        return;
    }
    }
}

}  // namespace kf::widgets
