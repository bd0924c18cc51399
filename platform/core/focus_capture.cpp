// focus_capture.cpp - the mouse capture, the keyboard focus, the pointer's position
// and the window at a point.
#include "platform/core/core.h"

namespace kf::core {

namespace {

// A push button that loses the mouse while held no longer waits for its release.
void DropButtonHold(HWND old, HWND now) {
    Window* w = Find(old);
    if (w == nullptr || w->kind != Kind::Button || old == now || !w->tracking) return;
    w->tracking = false;
    w->pressed = false;
    Changed(old);
    TheDisplay().DrawButton(old);
}

bool Contains(const RECTL& r, POINTL pt) {
    return pt.x >= r.xLeft && pt.x < r.xRight && pt.y >= r.yBottom && pt.y < r.yTop;
}

}  // namespace

void SetCaptureTo(HWND hwnd) {
    State& s = S();
    HWND old = s.capture;
    s.capture = hwnd;
    DropButtonHold(old, hwnd);
    TheDisplay().SetCapture(hwnd);
}

// The null handle and the desktop leave the focus where it is.
void SetFocusTo(HWND hwnd) {
    if (hwnd == 0 || hwnd == HWND_DESKTOP) return;
    Display& display = TheDisplay();
    if (IsOurs(hwnd)) {
        S().focus = hwnd;
        display.FocusOurs(TopLevelOf(hwnd));
    } else if (display.IsForeign(hwnd)) {
        S().focus = hwnd;
        display.FocusForeign(hwnd);
    }
}

// The deepest showing window at the point, from hwnd down, children on top first.
HWND DeepestFrom(HWND hwnd, POINTL pt) {
    if (!IsShowing(hwnd) || !Contains(ScreenRect(hwnd), pt)) return 0;
    Window* w = Find(hwnd);
    std::vector<HWND> children = w->children;
    for (HWND child : children) {
        if (HWND found = DeepestFrom(child, pt)) return found;
    }
    return hwnd;
}

HWND WindowFromPoint(POINTL pt, bool children) {
    HWND hwnd = TheDisplay().WindowAt(pt, children);
    if (!children || !IsOurs(hwnd)) return hwnd;
    HWND deepest = DeepestFrom(hwnd, pt);
    return deepest != 0 ? deepest : hwnd;
}

}  // namespace kf::core

using namespace kf::core;

BOOL WinSetCapture(HWND, HWND hwnd) {
    kf::Call call{kf::Op::SetCapture};
    call.hwnd = hwnd;
    kf::TraceCall(call);
    if (hwnd != 0 && !IsOurs(hwnd)) return FALSE;
    SetCaptureTo(hwnd);
    return TRUE;
}

// The window that holds the capture, or the null handle.
HWND WinQueryCapture(HWND) { return S().capture; }

BOOL WinSetFocus(HWND, HWND hwndNewFocus) {
    kf::Call call{kf::Op::SetFocus};
    call.hwnd = hwndNewFocus;
    kf::TraceCall(call);
    SetFocusTo(hwndNewFocus);
    return hwndNewFocus != 0 ? TRUE : FALSE;
}

BOOL WinQueryPointerPos(HWND, POINTL* pptl) {
    if (pptl == nullptr) return FALSE;
    *pptl = kf::TheDisplay().PointerPos();
    return TRUE;
}

// The point is in hwnd's coordinates: the screen's for the desktop.  Below one of our
// windows only that window and its children are looked at.
HWND WinWindowFromPoint(HWND hwnd, const POINTL* pptl, BOOL fChildren, BOOL) {
    if (pptl == nullptr) return 0;
    if (hwnd == HWND_DESKTOP) return WindowFromPoint(*pptl, fChildren != 0);
    if (!IsOurs(hwnd)) return 0;
    POINTL origin = ScreenOrigin(hwnd);
    POINTL pt{pptl->x + origin.x, pptl->y + origin.y};
    HWND deepest = DeepestFrom(hwnd, pt);
    if (deepest == 0 || fChildren) return deepest;
    while (deepest != 0 && Find(deepest)->parent != hwnd && deepest != hwnd) deepest = Find(deepest)->parent;
    return deepest;
}
