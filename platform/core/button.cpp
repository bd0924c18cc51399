// button.cpp - the push button of WC_BUTTON: a press of mouse button 1 on it holds it
// down (and the mouse) until the release; a release inside posts WM_COMMAND with the
// button's id to its owner.  Moving out while held shows it up again, moving back in
// shows it down.
#include "platform/core/core.h"

namespace kf::core {

namespace {

bool Inside(const Window& w, MPARAM mp1) {
    auto x = static_cast<SHORT>(SHORT1FROMMP(mp1));
    auto y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    return x >= 0 && y >= 0 && x < Width(w.rect) && y < Height(w.rect);
}

void ShowPressed(HWND hwnd, Window& w, bool pressed) {
    if (w.pressed == pressed) return;
    w.pressed = pressed;
    Changed(hwnd);
    TheDisplay().DrawButton(hwnd);
}

MRESULT Press(HWND hwnd, Window& w) {
    if (w.style & WS_DISABLED) return 1;
    w.tracking = true;
    ShowPressed(hwnd, w, true);
    SetCaptureTo(hwnd);
    return 1;
}

MRESULT Track(HWND hwnd, Window& w, MPARAM mp1, MPARAM mp2) {
    if (w.tracking) ShowPressed(hwnd, w, Inside(w, mp1));
    return DefaultProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
}

MRESULT Release(HWND hwnd, Window& w, MPARAM mp1) {
    if (!w.tracking) return 1;
    bool inside = Inside(w, mp1);
    w.tracking = false;
    ShowPressed(hwnd, w, false);
    HWND owner = w.owner;
    USHORT id = w.id;
    if (S().capture == hwnd) SetCaptureTo(0);
    if (inside) Post(owner, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(kCmdSrcPushButton, TRUE));
    return 1;
}

MRESULT Paint(HWND hwnd, Window& w) {
    w.invalid = false;
    TheDisplay().DrawButton(hwnd);
    return 0;
}

}  // namespace

MRESULT ButtonProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Find(hwnd);
    if (w == nullptr) return 0;
    switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: return Press(hwnd, *w);  // a quick second press presses again
    case WM_MOUSEMOVE: return Track(hwnd, *w, mp1, mp2);
    case WM_BUTTON1UP: return Release(hwnd, *w, mp1);
    case WM_PAINT: return Paint(hwnd, *w);
    default: return DefaultProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace kf::core
