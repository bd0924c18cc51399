// wayland_system_menu.h - the display's part for the system menu: the platform's
// (platform/widgets/system_menu.h: the arming by a right click, the pull-down, its
// choices) on a layer surface of its own (wayland_menu.h), with the pointer's and the
// keyboard's events turned into the pull-down's.  The frame's system-menu control opens
// it at once (wayland_frame_controls.h); Move makes the frame follow the pointer.  Size
// is not offered: a layer surface is sized by the pad alone.
#pragma once

#include "platform/core/window_info.h"
#include "platform/shared/code_page.h"
#include "platform/shared/input_queue.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_fonts.h"
#include "platform/wayland/wayland_menu.h"
#include "platform/widgets/system_menu.h"

namespace kf::wayland {

class Pointer;

class SystemMenu final : public widgets::SystemMenu {
public:
    SystemMenu(Connection& c, Fonts& fonts, const CodePage& code_page, const ULONG& double_click_time, Pointer& pointer,
               InputQueue& queue);

    wl_surface* Surface() const { return popup_.Surface(); }
    void Present() { popup_.Present(); }

    // The pointer's events at a point of the output (y down), and the keys, while it
    // is open.
    void PointerEvent(widgets::Event::Kind kind, int x, int y, int button);
    void Key(uint32_t keysym) { Handle(widgets::Event::Key(keysym)); }
    void SetTime(ULONG time) { last_time_ = time; }

private:
    widgets::Painter& Measure() override { return measure_; }
    const widgets::Font* MenuFont() override { return fonts_.Get(kDialogFont); }
    Box Screen() override { return Box{0, 0, c_.screen.width, c_.screen.height}; }
    bool ShowPullDown(const Box& place) override;
    void RepaintPullDown() override { popup_.Paint(); }
    void HidePullDown() override;
    bool CarryOut(HWND frame, USHORT id) override;
    ULONG EventTime() override { return last_time_; }

    Connection& c_;
    Fonts& fonts_;
    Pointer& pointer_;
    CairoPainter measure_;
    MenuPopup popup_;
    ULONG last_time_ = 0;
};

}  // namespace kf::wayland
