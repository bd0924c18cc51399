// frame.cpp - the standard frame window: WinCreateStdWindow, the layout of its
// controls and the frame's own procedure.
//
// A frame of W x H has a sizing border of the display's border width on every side
// (none without FCF_SIZEBORDER) and, inside it along the top, a strip as high as the
// display's title bar that holds the system menu (left), the title bar and the
// minimize/maximize buttons (right).  The client fills the rest.  All of them are
// real child windows, so the window under the pointer is found in them like in any.
#include <algorithm>

#include "platform/core/core.h"

namespace kf::core {

namespace {

constexpr ULONG kStripFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON;

RECTL Clamped(LONG left, LONG bottom, LONG right, LONG top) {
    return RECTL{left, bottom, std::max(left, right), std::max(bottom, top)};
}

void Place(HWND frame, USHORT id, const RECTL& r) {
    HWND child = ChildWithId(frame, id);
    if (child != 0) SetPos(child, 0, r.xLeft, r.yBottom, Width(r), Height(r), SWP_MOVE | SWP_SIZE);
}

MRESULT SysCommand(HWND frame, USHORT command) {
    switch (command) {
    case SC_CLOSE: {
        HWND client = ClientOfFrame(frame);
        Send(client != 0 ? client : frame, WM_CLOSE, 0, 0);
        return 0;
    }
    case SC_MINIMIZE: SetPos(frame, 0, 0, 0, 0, 0, SWP_MINIMIZE); return 0;
    case SC_RESTORE: SetPos(frame, 0, 0, 0, 0, 0, SWP_RESTORE); return 0;
    default: return 0;  // moving and sizing by hand belong to the display's window manager
    }
}

MRESULT Command(HWND frame, MPARAM mp1, MPARAM mp2) {
    HWND client = ClientOfFrame(frame);
    return client != 0 ? Send(client, WM_COMMAND, mp1, mp2) : 0;
}

HWND MakeControl(HWND frame, Kind kind, USHORT id, const char* text) {
    return CreateWindowOf(kind, frame, frame, id, WS_VISIBLE, RECTL{}, text, DefaultProc, "");
}

}  // namespace

void LayOutFrame(HWND hwnd) {
    Window* frame = Find(hwnd);
    if (frame == nullptr) return;
    FrameMetrics m = TheDisplay().Metrics();
    ULONG flags = frame->frame_flags;
    LONG w = Width(frame->rect), h = Height(frame->rect);
    LONG b = (flags & FCF_SIZEBORDER) ? m.border : 0;
    LONG strip = (flags & kStripFlags) ? m.titlebar : 0;
    LONG top = h - b, bottom = top - strip;
    LONG menu_w = (flags & FCF_SYSMENU) ? strip : 0;
    LONG minmax_w = ((flags & FCF_MINBUTTON) ? strip : 0) + ((flags & FCF_MAXBUTTON) ? strip : 0);
    Place(hwnd, FID_SYSMENU, Clamped(b, bottom, b + menu_w, top));
    Place(hwnd, FID_MINMAX, Clamped(w - b - minmax_w, bottom, w - b, top));
    Place(hwnd, FID_TITLEBAR, Clamped(b + menu_w, bottom, w - b - minmax_w, top));
    Place(hwnd, FID_CLIENT, Clamped(b, b, w - b, bottom));
}

MRESULT FrameProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_SYSCOMMAND: return SysCommand(hwnd, SHORT1FROMMP(mp1));
    case WM_COMMAND: return Command(hwnd, mp1, mp2);
    default: return DefaultProc(hwnd, msg, mp1, mp2);
    }
}

namespace {

// Without FCF_SHELLPOSITION the frame starts empty at the origin, as the program is
// expected to place it itself.
RECTL ShellRect(ULONG flags) {
    if (!(flags & FCF_SHELLPOSITION)) return RECTL{};
    Display& display = TheDisplay();
    LONG w = display.ScreenWidth() / 2, h = display.ScreenHeight() / 2;
    POINTL at = display.PlaceFrame(w, h);
    return RECTL{at.x, at.y, at.x + w, at.y + h};
}

void MakeControls(HWND frame, ULONG flags, PCSZ title) {
    if (flags & FCF_SYSMENU) MakeSystemMenu(frame, RECTL{});
    if (flags & FCF_TITLEBAR) MakeControl(frame, Kind::TitleBar, FID_TITLEBAR, title);
    if (flags & (FCF_MINBUTTON | FCF_MAXBUTTON)) MakeControl(frame, Kind::MinMax, FID_MINMAX, "");
}

// The client exists before its WM_CREATE, with an empty rectangle; the frame's layout
// then gives it its size and with it the first WM_SIZE.
HWND MakeClient(HWND frame, PCSZ cls, ULONG style) {
    if (cls == nullptr) return 0;
    auto& classes = S().classes;
    auto found = classes.find(cls);
    if (found == classes.end()) return 0;
    HWND client = CreateWindowOf(Kind::Client, frame, frame, FID_CLIENT, style | WS_VISIBLE, RECTL{}, "",
                                 found->second.proc, found->first);
    if (client != 0 && Send(client, WM_CREATE, 0, 0) != 0) {
        DestroyWindowTree(client);
        return 0;
    }
    return IsOurs(client) ? client : 0;
}

}  // namespace

}  // namespace kf::core

using namespace kf::core;

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, ULONG* pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                        ULONG flStyleClient, HMODULE, USHORT, HWND* phwndClient) {
    ULONG flags = pflCreateFlags != nullptr ? *pflCreateFlags : 0;
    if (phwndClient != nullptr) *phwndClient = 0;
    HWND frame =
        CreateWindowOf(Kind::Frame, hwndParent, 0, 0, flStyle & ~WS_VISIBLE, ShellRect(flags), pszTitle, FrameProc, "");
    if (frame == 0) return 0;
    Find(frame)->frame_flags = flags;
    MakeControls(frame, flags, pszTitle);
    LayOutFrame(frame);
    HWND client = MakeClient(frame, pszClientClass, flStyleClient);
    if (!IsOurs(frame)) return 0;
    LayOutFrame(frame);
    if (phwndClient != nullptr) *phwndClient = client;
    if (flStyle & WS_VISIBLE) SetPos(frame, 0, 0, 0, 0, 0, SWP_SHOW);
    return frame;
}
