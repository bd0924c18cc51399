// run_pad.cpp - the whole life of the pad: it comes up in a fixed order, runs the
// message loop and takes everything down again.  Each executable's entry calls RunPad
// once it has handed the core its display; the fuzz target of the simulated display
// runs it over each script.
#include "model/pad_model.h"
#include "platform/pm.h"
#include "profile/profile.h"
#include "window/ids.h"
#include "window/window.h"

namespace kf {
namespace {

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

// While this runs the client's WM_CREATE shows the prompt, makes the buttons and
// enters target selection.  The first sizing lays the buttons out; the position
// stays where the shell put the frame.
HWND CreatePad(HWND* client) {
    ULONG flags = kPadFrameFlags;
    HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kClientClass, "", 0, NULLHANDLE, kPadIcon, client);
    WinSetWindowPos(frame, HWND_TOP, 0, 0, winW, winH, SWP_SIZE | SWP_SHOW);
    WinSetWindowText(frame, szTitle);
    AddSystemMenuItems(frame);
    return frame;
}

// Only the first argument is used: it names the profile.  Every setting is in place
// before the first window exists, and none changes afterwards.
int RunPad(int argc, char** argv) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    SetDefaultButtons();
    WinRegisterClass(hab, kClientClass, ClientWndProc, CS_SIZEREDRAW, 0);
    if (argc > 1) ReadProfile(HWND_DESKTOP, argv[1]);  // no window yet: the desktop owns its messages
    HWND client = NULLHANDLE;                          // the client gets its own handle with every message
    HWND frame = CreatePad(&client);
    RunMessageLoop(hab);
    ReleaseMouse();
    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}

}  // namespace kf
