// paint.cpp - painting: a presentation space stands for one window between
// WinBeginPaint and WinEndPaint, and every fill goes to the display.
#include "platform/core/core.h"

using namespace kf::core;

HPS WinBeginPaint(HWND hwnd, HPS, RECTL* prclPaint) {
    Window* w = Find(hwnd);
    if (w == nullptr) return 0;
    w->invalid = false;
    // The whole window is repainted every time, so the update area is all of it.
    if (prclPaint != nullptr) *prclPaint = RECTL{0, 0, Width(w->rect), Height(w->rect)};
    HPS hps = NewHandle();
    S().spaces[hps] = PaintSpace{hwnd};
    return hps;
}

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
    auto& spaces = S().spaces;
    auto it = spaces.find(hps);
    if (it == spaces.end() || prcl == nullptr) return FALSE;
    kf::TheDisplay().FillRect(it->second.hwnd, *prcl, lColor);
    return TRUE;
}

BOOL WinEndPaint(HPS hps) { return S().spaces.erase(hps) != 0 ? TRUE : FALSE; }
