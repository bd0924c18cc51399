// dump.cpp - the action dump: the frame, the client, the push buttons in button-number
// order, the system menu's pull-down, the target and whether it is being chosen.
#include <algorithm>
#include <vector>

#include "platform/core/window_info.h"
#include "platform/sim/pad_state.h"
#include "platform/sim/sim_display.h"

namespace kf::sim {

namespace {

// Writes the pad's present state as lines through Sim().Out, so the order of the calls is the
// order of the lines. Dump asks the core for the frame, its client, the buttons and the pull-down,
// then reads the target and the selection flag from pad_state. It queues no input. Each number is
// written with a blank before it, so a list can follow a word directly.
std::string Numbers(std::initializer_list<LONG> values) {
    std::string out;
    for (LONG v : values) {
        out += ' ';
        out += std::to_string(v);
    }
    return out;
}

void DumpButtons(HWND client) {
    // Count first, then fetch, then trim to the number returned.
    std::vector<HWND> children(core::Children(client, nullptr, 0));
    children.resize(core::Children(client, children.data(), children.size()));
    std::vector<core::WindowView> buttons;
    for (HWND child : children) {
        core::WindowView view;
        // Only ids above kFirstButtonId count, so the lowest number shown is 1.
        if (core::View(child, &view) && view.kind == core::Kind::Button && view.id > kFirstButtonId)
            buttons.push_back(view);
    }
    // Buttons with equal ids keep the order in which the core lists them.
    std::stable_sort(buttons.begin(), buttons.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    for (const core::WindowView& b : buttons) {
        // Position is followed by size, not by the far corner: edges 10 and 60 give 10 and a width
        // of 50.
        Sim().Out("button " + std::to_string(b.id - kFirstButtonId) +
                  Numbers({b.rect.xLeft, b.rect.yBottom, b.rect.xRight - b.rect.xLeft, b.rect.yTop - b.rect.yBottom}) +
                  " " + Quoted(b.text) + " " + Quoted(b.font));
    }
}

void DumpMenu(HWND frame) {
    HWND pulldown = core::SystemPulldown(frame);
    std::vector<core::MenuItemView> items(core::MenuItems(pulldown, nullptr, 0));
    items.resize(core::MenuItems(pulldown, items.data(), items.size()));
    for (const core::MenuItemView& item : items) {
        if (item.style & MIS_SEPARATOR)
            Sim().Out("menu separator");
        else
            Sim().Out("menu " + std::to_string(item.id) + " " + Quoted(item.text));
    }
}

}  // namespace

void Dump() {
    SimDisplay& s = Sim();
    // Without a frame, only the target and selecting lines are written.
    if (HWND frame = PadFrame()) {
        core::WindowView view;
        core::View(frame, &view);
        RECTL r = core::ScreenRect(frame);
        s.Out("frame" + Numbers({r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom}) + " " +
              Quoted(view.text));
        HWND client = core::ClientOfFrame(frame);
        core::WindowView client_view;
        // If the client cannot be viewed, its line and the buttons are left out, but the menu
        // still follows.
        if (core::View(client, &client_view)) {
            // The client line gives width and height only.
            s.Out("client" + Numbers({client_view.rect.xRight - client_view.rect.xLeft,
                                      client_view.rect.yTop - client_view.rect.yBottom}));
            DumpButtons(client);
        }
        DumpMenu(frame);
    }
    s.Out("target " + WindowName(PadTarget()));
    s.Out(std::string("selecting ") + (PadSelecting() ? "YES" : "NO"));
}

}  // namespace kf::sim
