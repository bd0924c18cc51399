// x11_system_menu.cpp - the system menu on X11: its popup, its events, and Move and Size.
#include "platform/x11/x11_system_menu.h"

#include <X11/Xutil.h>

#include "platform/x11/x11_desktop_path.h"
#include "platform/x11/x11_pointer.h"

namespace kf::x11 {
namespace {

// _NET_WM_MOVERESIZE directions: moving and sizing with the keyboard (and the mouse).
constexpr long kSizeKeyboard = 9;
constexpr long kMoveKeyboard = 10;
constexpr long kSourceApplication = 1;

// The items that the display carries out.  A frame that the display draws itself is a
// dock window, which mutter neither moves, sizes nor minimizes on request: the user
// drags it by its strip, and its menu offers none of the three.
std::vector<USHORT> CarriedOutItems() {
    if (DesktopKeysInUse() != nullptr) return {SC_CLOSE};
    return {SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_CLOSE};
}

}  // namespace

SystemMenu::SystemMenu(const Connection& c, PaintKit& kit, Fonts& fonts, const CodePage& code_page,
                       const ULONG& double_click_time, Windows& windows, Pointer& pointer, InputQueue& queue)
    : widgets::SystemMenu(code_page, double_click_time, CarriedOutItems(), queue),
      c_(c),
      fonts_(fonts),
      windows_(windows),
      pointer_(pointer),
      measure_(c, kit, None),
      popup_(c, kit) {}

// The pull-down's grab takes the place of the capture's while it is up; the capture's
// comes back when it goes (or could not be had).
bool SystemMenu::ShowPullDown(const Box& place) {
    if (popup_.Show(place)) return true;
    pointer_.GrabAgain();
    return false;
}

void SystemMenu::HidePullDown() {
    popup_.Hide();
    pointer_.GrabAgain();
}

bool SystemMenu::Handle(const XEvent& ev) {
    if (!IsOpen()) return false;
    const bool own = ev.xany.window == popup_.Xid();
    // The grab reports the pointer over the pad's own windows to those windows: in the
    // pull-down's coordinates, a press there is outside it, and closes it.
    switch (ev.type) {
    case Expose:
        if (!own) return false;
        if (ev.xexpose.count == 0) RepaintPullDown();
        return true;
    case ButtonPress:
    case ButtonRelease: {
        const int button = PlatformButton(ev.xbutton.button);
        const int x = ev.xbutton.x_root - Place().x, y = ev.xbutton.y_root - Place().y;
        if (button != 0)
            widgets::SystemMenu::Handle(ev.type == ButtonPress ? widgets::Event::Press(x, y, button)
                                                               : widgets::Event::Release(x, y, button));
        return true;
    }
    case MotionNotify:
        widgets::SystemMenu::Handle(
            widgets::Event::Motion(ev.xmotion.x_root - Place().x, ev.xmotion.y_root - Place().y));
        return true;
    case KeyPress:
        if (own) {
            KeySym sym = XLookupKeysym(const_cast<XKeyEvent*>(&ev.xkey), 0);
            widgets::SystemMenu::Handle(widgets::Event::Key(static_cast<uint32_t>(sym)));
        }
        return true;
    case KeyRelease: return true;
    default: return own;
    }
}

bool SystemMenu::CarryOut(HWND frame, USHORT id) {
    if (id != SC_MOVE && id != SC_SIZE) return false;
    XWin* w = windows_.Find(frame);
    if (w == nullptr) return true;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w->xid;
    ev.xclient.message_type = c_.atoms._NET_WM_MOVERESIZE;
    ev.xclient.format = 32;
    ev.xclient.data.l[2] = id == SC_MOVE ? kMoveKeyboard : kSizeKeyboard;
    ev.xclient.data.l[4] = kSourceApplication;
    XSendEvent(c_.dpy, c_.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(c_.dpy);
    return true;
}

ULONG SystemMenu::EventTime() { return static_cast<ULONG>(pointer_.LastTime()); }

}  // namespace kf::x11
