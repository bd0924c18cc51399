// wayland_drawing.h - the display's part for painting: WinFillRect of the program and
// the push buttons (platform/widgets/face.h), into the canvas of the frame they lie in,
// clipped to the window.
#pragma once

#include "platform/core/window_info.h"
#include "platform/shared/code_page.h"
#include "platform/wayland/wayland_fonts.h"
#include "platform/wayland/wayland_windows.h"

namespace kf::wayland {

class Drawing {
public:
    Drawing(Fonts& fonts, const CodePage& code_page, Windows& windows)
        : fonts_(fonts), code_page_(code_page), windows_(windows) {}

    void FillRect(HWND hwnd, const RECTL& rect, LONG color);
    void DrawButton(HWND hwnd);

private:
    void ClipToWindow(cairo_t* cr, const Top& top, HWND hwnd, const Box& window);

    Fonts& fonts_;
    const CodePage& code_page_;
    Windows& windows_;
};

}  // namespace kf::wayland
