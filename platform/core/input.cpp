// input.cpp - what the display's input becomes: mouse messages for the window that
// holds the capture or lies under the pointer, double clicks, commands, menu choices,
// new frame geometry, close requests, repaints and dismissed message boxes.
#include <cstdlib>

#include "platform/core/core.h"

namespace kf::core {

namespace {

// The mouse goes to the capture window, else to the deepest window of ours under
// the pointer; over another application's window it is none of our business.
HWND MouseTarget(POINTL pt) {
    State& s = S();
    if (s.capture != 0 && IsOurs(s.capture)) return s.capture;
    HWND hwnd = WindowFromPoint(pt, true);
    return IsOurs(hwnd) ? hwnd : 0;
}

MPARAM PointIn(HWND hwnd, POINTL pt) {
    POINTL origin = ScreenOrigin(hwnd);
    auto x = static_cast<SHORT>(pt.x - origin.x);
    auto y = static_cast<SHORT>(pt.y - origin.y);
    return MPFROM2SHORT(static_cast<USHORT>(x), static_cast<USHORT>(y));
}

struct ButtonMessages {
    USHORT down, up, dblclk;
};
constexpr ButtonMessages kButtonMessages[] = {
    //  down            up              double click
    {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK},
    {WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2DBLCLK},
    {WM_BUTTON3DOWN, WM_BUTTON3UP, WM_BUTTON3DBLCLK},
};

// A second press of the same button on the same window, soon enough and near enough
// to the first, is a double click; the press after a double click starts afresh.
bool IsDoubleClick(int button, HWND hwnd, const Input& in) {
    LastPress& last = S().last_press[button];
    Display& display = TheDisplay();
    bool twice = last.valid && last.hwnd == hwnd && in.time - last.time <= display.DoubleClickTime() &&
                 std::labs(in.pt.x - last.pt.x) <= display.DoubleClickDistance() &&
                 std::labs(in.pt.y - last.pt.y) <= display.DoubleClickDistance();
    if (twice)
        last = LastPress{};
    else
        last = LastPress{true, hwnd, in.time, in.pt};
    return twice;
}

void MouseMove(const Input& in) {
    HWND hwnd = MouseTarget(in.pt);
    if (hwnd != 0) Post(hwnd, WM_MOUSEMOVE, PointIn(hwnd, in.pt), 0);
}

void MouseButton(const Input& in, bool down) {
    if (in.button < 1 || in.button > static_cast<int>(std::size(kButtonMessages))) return;
    HWND hwnd = MouseTarget(in.pt);
    if (hwnd == 0) return;
    const ButtonMessages& m = kButtonMessages[in.button - 1];
    USHORT msg = !down ? m.up : IsDoubleClick(in.button, hwnd, in) ? m.dblclk : m.down;
    Post(hwnd, msg, PointIn(hwnd, in.pt), 0);
}

void CloseRequest(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr) return;
    if (w->kind == Kind::MessageBox)
        DismissBox(hwnd);
    else if (w->kind == Kind::Frame)
        Post(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(kCmdSrcMenu, FALSE));
    else
        Post(hwnd, WM_CLOSE, 0, 0);
}

// The display could not hold the mouse for the window that has the capture (another
// program holds it): the capture is over, and the window hears of it at once through
// a WM_MOUSEMOVE, for which WinQueryCapture no longer names it.
void CaptureLost(HWND hwnd) {
    State& s = S();
    if (hwnd == 0 || s.capture != hwnd) return;
    s.capture = 0;
    Post(hwnd, WM_MOUSEMOVE, PointIn(hwnd, TheDisplay().PointerPos()), 0);
}

}  // namespace

void HandleInput(const Input& in) {
    if (in.time != 0) S().clock = in.time;
    switch (in.kind) {
    case InputKind::PointerMove: MouseMove(in); break;
    case InputKind::ButtonDown: MouseButton(in, true); break;
    case InputKind::ButtonUp: MouseButton(in, false); break;
    case InputKind::Command:
        Post(in.hwnd, WM_COMMAND, MPFROMSHORT(in.id), MPFROM2SHORT(kCmdSrcPushButton, TRUE));
        break;
    case InputKind::MenuChoose: ChooseMenuItem(in.hwnd, in.id); break;
    case InputKind::Configure: SetPos(in.hwnd, 0, in.x, in.y, in.w, in.h, SWP_MOVE | SWP_SIZE); break;
    case InputKind::CloseRequest: CloseRequest(in.hwnd); break;
    case InputKind::Repaint: Invalidate(in.hwnd); break;
    case InputKind::BoxDismiss: DismissBox(in.hwnd); break;
    case InputKind::CaptureLost: CaptureLost(in.hwnd); break;
    case InputKind::Nothing:
    case InputKind::EndOfInput: break;
    }
}

}  // namespace kf::core
