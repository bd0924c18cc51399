// system_menu.cpp - the pad's two items at the top of the frame's system menu.
//
// Each record goes in at position 0, above the ones inserted before it, so the
// pull-down reads "~Target Another Window", "~About", a separator, then the system's
// own items.  Neither item is a system command: choosing one gives the frame a
// WM_COMMAND, which it passes on to the client.
#include "window/window.h"

namespace kf {
namespace {

struct AddedItem {
    MENUITEM item;
    const char* text;  // none for the separator
};

constexpr AddedItem kAddedItems[] = {
    // iPosition afStyle        afAttribute id                hwndSubMenu hItem   text
    {{0, MIS_SEPARATOR, 0, 0, NULLHANDLE, 0}, nullptr},
    {{0, MIS_TEXT, 0, kCmdAbout, NULLHANDLE, 0}, "~About"},
    {{0, MIS_TEXT, 0, kCmdTargetWindow, NULLHANDLE, 0}, "~Target Another Window"},
};

// The system menu's first top-level item carries the pull-down.
HWND SystemPulldown(HWND frame) {
    HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU);
    USHORT first = SHORT1FROMMR(WinSendMsg(sysmenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), 0));
    MENUITEM mi{};
    WinSendMsg(sysmenu, MM_QUERYITEM, MPFROM2SHORT(first, FALSE), MPFROMP(&mi));
    return mi.hwndSubMenu;
}

}  // namespace

void AddSystemMenuItems(HWND frame) {
    HWND pulldown = SystemPulldown(frame);
    for (const AddedItem& a : kAddedItems) WinSendMsg(pulldown, MM_INSERTITEM, MPFROMP(&a.item), MPFROMP(a.text));
}

}  // namespace kf
