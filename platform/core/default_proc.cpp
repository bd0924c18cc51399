// default_proc.cpp - WinDefWindowProc: what a window does with a message that its own
// procedure leaves alone.
#include "platform/core/core.h"

namespace kf::core {

namespace {

MRESULT Close(HWND hwnd) {
    Post(hwnd, WM_QUIT, 0, 0);
    return 0;
}

MRESULT Paint(HWND hwnd) {
    if (Window* w = Find(hwnd)) w->invalid = false;
    return 0;
}

// Where a window does not choose a pointer shape itself, the arrow shows.
MRESULT MouseMove() {
    SetPointerTo(ArrowPointer());
    return 1;
}

// A system command that reaches a frame's client goes on to the frame, which carries
// it out.
MRESULT SysCommand(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    HWND frame = FrameOfClient(hwnd);
    return frame != 0 ? Send(frame, WM_SYSCOMMAND, mp1, mp2) : 0;
}

}  // namespace

MRESULT DefaultProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CLOSE: return Close(hwnd);
    case WM_PAINT: return Paint(hwnd);
    case WM_MOUSEMOVE: return MouseMove();
    case WM_SYSCOMMAND: return SysCommand(hwnd, mp1, mp2);
    default: return 0;
    }
}

}  // namespace kf::core

MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    return kf::core::DefaultProc(hwnd, msg, mp1, mp2);
}
