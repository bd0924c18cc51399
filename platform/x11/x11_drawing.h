// x11_drawing.h - the display's part for what the program and the platform draw on our
// windows: WinFillRect, and the push buttons (platform/widgets/face.h).
#pragma once

#include "platform/core/window_info.h"
#include "platform/shared/code_page.h"
#include "platform/x11/x11_fonts.h"
#include "platform/x11/x11_paint.h"
#include "platform/x11/x11_windows.h"

namespace kf::x11 {

class Drawing {
public:
    Drawing(const Connection& c, PaintKit& kit, Fonts& fonts, const CodePage& code_page, Windows& windows)
        : c_(c), kit_(kit), fonts_(fonts), code_page_(code_page), windows_(windows) {}

    void FillRect(HWND hwnd, const RECTL& rect, LONG color);
    void DrawButton(HWND hwnd);

private:
    const Connection& c_;
    PaintKit& kit_;
    Fonts& fonts_;
    const CodePage& code_page_;
    Windows& windows_;
};

}  // namespace kf::x11
