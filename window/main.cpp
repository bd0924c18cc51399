// main.cpp - Keyflick: a pad of push buttons that types keystrokes into another window.
//
// Start reading here.  main brings the pad up in a fixed order, runs the message loop
// and takes everything down again.  Then read on:
//
//   window/client_window.cpp     ClientWndProc: which message goes where
//   window/grid.cpp              the prompt, the push buttons, their fonts and grid
//   window/target_selection.cpp  choosing the target window with the cross-hair
//   window/commands.cpp          what a button or a system-menu item does
//   window/system_menu.cpp       the pad's items in the system menu
//   model/pad_model.h            the whole state of the pad; model/send_button.cpp
//                                turns a button into keystrokes
//   profile/profile.h            the profile that configures it, read once at start
//
// The same main makes both executables: keyflick on X11 and keyflick-sim on the
// simulated display; they differ only in the display library they link.
#include "model/pad_model.h"
#include "platform/pm.h"
#include "profile/profile.h"
#include "window/window.h"

namespace {

constexpr ULONG kFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_SHELLPOSITION |
                              FCF_TASKLIST | FCF_ICON;  // 0x4C1B: no maximize button, no menu bar
constexpr USHORT kFrameIcon = 201;                      // resource id of the frame's icon

// While this runs the client's WM_CREATE shows the prompt, makes the buttons and
// enters target selection.  The first sizing lays the buttons out; the position
// stays where the shell put the frame.
HWND CreatePad() {
    ULONG flags = kFrameFlags;
    HWND client = NULLHANDLE;  // the client gets its own handle with every message
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kf::kClientClass, "", 0, NULLHANDLE,
                                    kFrameIcon, &client);
    WinSetWindowPos(frame, HWND_TOP, 0, 0, kf::winW, kf::winH, SWP_SIZE | SWP_SHOW);
    WinSetWindowText(frame, kf::szTitle);
    kf::AddSystemMenuItems(frame);
    return frame;
}

void RunMessageLoop(HAB hab) {
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
}

// The pad may be closed while it still holds the capture for target selection.
void ReleaseMouse() {
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

}  // namespace

// Only the first argument is used: it names the profile.  Every setting is in place
// before the first window exists, and none changes afterwards.
int main(int argc, char** argv) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    kf::SetDefaultButtons();
    WinRegisterClass(hab, kf::kClientClass, kf::ClientWndProc, CS_SIZEREDRAW, 0);
    if (argc > 1) kf::ReadProfile(HWND_DESKTOP, argv[1]);  // no window yet: the desktop owns its messages
    HWND frame = CreatePad();
    RunMessageLoop(hab);
    ReleaseMouse();
    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
