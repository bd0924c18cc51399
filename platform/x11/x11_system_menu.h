// x11_system_menu.h - the display's part for the system menu: the platform's
// (platform/widgets/system_menu.h: the arming by a right click, the pull-down, its
// choices) on a popup of its own (x11_menu.h), with the X events of the popup and of
// the pad's windows turned into the pull-down's.  Move and Size go to the window
// manager (_NET_WM_MOVERESIZE, by the keyboard).
#pragma once

#include <X11/Xlib.h>

#include "platform/core/window_info.h"
#include "platform/shared/code_page.h"
#include "platform/shared/input_queue.h"
#include "platform/widgets/system_menu.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_fonts.h"
#include "platform/x11/x11_menu.h"
#include "platform/x11/x11_paint.h"
#include "platform/x11/x11_windows.h"

namespace kf::x11 {

class Pointer;

class SystemMenu final : public widgets::SystemMenu {
public:
    // double_click_time: the display's, read at each right click.
    SystemMenu(const Connection& c, PaintKit& kit, Fonts& fonts, const CodePage& code_page,
               const ULONG& double_click_time, Windows& windows, Pointer& pointer, InputQueue& queue);

    ::Window Xid() const { return popup_.Xid(); }

    // While the pull-down is open: its own events, and every pointer and key event over
    // the pad's windows, which its grab sends there (a press there closes it).  False
    // for an event it lets by.
    bool Handle(const XEvent& ev);

private:
    widgets::Painter& Measure() override { return measure_; }
    const widgets::Font* MenuFont() override { return fonts_.Get(kDialogFont); }
    Box Screen() override { return Box{0, 0, c_.width, c_.height}; }
    bool ShowPullDown(const Box& place) override;
    void RepaintPullDown() override { popup_.Paint(Widget()); }
    void HidePullDown() override;
    bool CarryOut(HWND frame, USHORT id) override;
    ULONG EventTime() override;
    bool InputWaiting() override { return XEventsQueued(c_.dpy, QueuedAfterReading) > 0; }

    const Connection& c_;
    Fonts& fonts_;
    Windows& windows_;
    Pointer& pointer_;
    XPainter measure_;
    MenuPopup popup_;
};

}  // namespace kf::x11
