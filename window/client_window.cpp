// client_window.cpp - ClientWndProc, the procedure of the pad's client window.
//
// One switch, each case a short call.  Messages the client handles fully return 0;
// WM_COMMAND and the mouse-button messages go on to WinDefWindowProc after their
// handling; every other message goes there directly (WM_CLOSE among them: its
// default posts WM_QUIT, which ends main's loop).
#include "window/window.h"

namespace kf {
namespace {

MRESULT OnCreate(HWND client) {
    ShowPrompt();  // modal: the buttons are made only once the user has dismissed it
    CreateButtons(client);
    StartSelection(client);
    return 0;
}

// mp2 holds the new client width in its low half and the height in its high half.
MRESULT OnSize(MPARAM mp2) {
    LayOutButtons(static_cast<SHORT>(SHORT1FROMMP(mp2)), static_cast<SHORT>(SHORT2FROMMP(mp2)));
    return 0;
}

MRESULT OnPaint(HWND client) {
    PaintClient(client);
    return 0;
}

MRESULT OnCommand(HWND client, MPARAM mp1, MPARAM mp2) {
    RunCommand(client, SHORT1FROMMP(mp1));
    return WinDefWindowProc(client, WM_COMMAND, mp1, mp2);
}

MRESULT OnButton1Up(HWND client, MPARAM mp1, MPARAM mp2) {
    EndSelection();
    return WinDefWindowProc(client, WM_BUTTON1UP, mp1, mp2);
}

MRESULT OnButton2DblClk(HWND client, MPARAM mp1, MPARAM mp2) {
    EnterSelection(client);
    return WinDefWindowProc(client, WM_BUTTON2DBLCLK, mp1, mp2);
}

}  // namespace

MRESULT ClientWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE: return OnCreate(hwnd);
    case WM_SIZE: return OnSize(mp2);
    case WM_COMMAND: return OnCommand(hwnd, mp1, mp2);
    case WM_PAINT: return OnPaint(hwnd);
    case WM_MOUSEMOVE: return TrackTarget(hwnd);
    case WM_BUTTON1UP: return OnButton1Up(hwnd, mp1, mp2);
    case WM_BUTTON2DBLCLK: return OnButton2DblClk(hwnd, mp1, mp2);
    case WM_CHAR: return OnPaint(hwnd);  // a key typed into the pad itself only repaints
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace kf
