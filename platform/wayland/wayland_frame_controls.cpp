// wayland_frame_controls.cpp - the title strip's drag, the frame's controls, and Move.
#include "platform/wayland/wayland_frame_controls.h"

#include <cstdlib>
#include <iterator>

#include "platform/wayland/wayland_system_menu.h"

namespace kf::wayland {
namespace {

constexpr int kDragThreshold = 3;  // pixels before a press on the strip is a drag

}  // namespace

core::Kind FrameControls::ControlAt(Top& top, int x, int y, Box* box) {
    HWND children[16];
    size_t n = core::Children(top.hwnd, children, std::size(children));
    for (size_t i = 0; i < n; ++i) {
        core::WindowView v;
        if (!core::View(children[i], &v) || !v.visible) continue;
        if (v.kind != core::Kind::TitleBar && v.kind != core::Kind::SysMenu && v.kind != core::Kind::MinMax) continue;
        Box b = windows_.BoxIn(top, children[i]);
        if (b.Contains(x, y)) {
            *box = b;
            return v.kind;
        }
    }
    // a minimized frame shows its strip alone: all of it takes the frame back
    if (top.minimized && y < top.shown_h) {
        *box = Box{0, 0, top.w, top.shown_h};
        return core::Kind::TitleBar;
    }
    return core::Kind::NotOurs;
}

bool FrameControls::Press(Top& top, int lx, int ly, int x, int y) {
    Box box{};
    switch (ControlAt(top, lx, ly, &box)) {
    case core::Kind::SysMenu:  // the menu opens below the control
        menu_.OpenAt(top.hwnd, top.shown_x + box.x, top.shown_y + box.y + box.h);
        return true;
    case core::Kind::MinMax: minimize_down_ = top.hwnd; return true;
    case core::Kind::TitleBar:
        drag_ = Drag{true, top.hwnd, x, y, top.x, top.y, false, top.shown_x, top.shown_y};
        return true;
    default: return false;
    }
}

bool FrameControls::Release(Top* top, int lx, int ly, uint32_t time) {
    if (drag_.on) {  // the end of a press on the strip: a click takes a minimized frame back
        Top* dragged = windows_.Find(drag_.frame);
        if (dragged != nullptr && dragged->minimized && !drag_.moved)
            queue_.Push(MenuChoice(drag_.frame, SC_RESTORE, time));
        drag_ = Drag{};
        return true;
    }
    if (minimize_down_ != 0) {
        Box box{};
        if (top != nullptr && top->hwnd == minimize_down_ && ControlAt(*top, lx, ly, &box) == core::Kind::MinMax)
            queue_.Push(MenuChoice(minimize_down_, SC_MINIMIZE, time));
        minimize_down_ = 0;
        return true;
    }
    return false;
}

bool FrameControls::Motion(int x, int y) {
    if (move_.on) {
        Top* top = windows_.Find(move_.frame);
        if (top == nullptr) return true;
        if (!move_.started) {
            move_.started = true;
            move_.dx = top->x - x;
            move_.dy = top->y - y;
        }
        windows_.MoveTo(*top, x + move_.dx, y + move_.dy);
        return true;
    }
    if (!drag_.on) return false;
    Top* top = windows_.Find(drag_.frame);
    // Where the events count from the surface's place now: while the compositor has not
    // yet taken the last move, they count from a corner not known for sure (the move's
    // own motion among them); the next one after it says where the pointer is.
    if (top == nullptr || (!habits_.press_motion_from_press_origin && top->move_sync != nullptr)) return true;
    int dx = x - drag_.start_x, dy = y - drag_.start_y;
    if (std::abs(dx) > kDragThreshold || std::abs(dy) > kDragThreshold) drag_.moved = true;
    if (drag_.moved) windows_.MoveTo(*top, drag_.top_x + dx, drag_.top_y + dy);
    return true;
}

// A compositor that counts a press's motion from where the surface lay at the press
// does so however the frame has moved since.
void FrameControls::CanvasOrigin(const Top& top, int* x, int* y) const {
    if (drag_.on && habits_.press_motion_from_press_origin && top.hwnd == drag_.frame) {
        *x = drag_.origin_x, *y = drag_.origin_y;
        return;
    }
    *x = top.shown_x, *y = top.shown_y;
}

}  // namespace kf::wayland
