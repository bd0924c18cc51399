// x11_drawing.cpp - painting: WinFillRect of the program, and the push buttons, which the
// platform draws itself: a bevelled face with the label centred in the button's font,
// sunken while mouse button 1 holds it down.
#include "platform/x11/x11_drawing.h"

#include "platform/x11/x11_text.h"

namespace kf::x11 {

void Drawing::FillRect(HWND hwnd, const RECTL& rect, LONG color) {
    XWin* w = windows_.Find(hwnd);
    core::WindowView v;
    if (w == nullptr || !core::View(hwnd, &v)) return;
    LONG height = v.rect.yTop - v.rect.yBottom;
    Box box{static_cast<int>(rect.xLeft), static_cast<int>(height - rect.yTop),
            static_cast<int>(rect.xRight - rect.xLeft), static_cast<int>(rect.yTop - rect.yBottom)};
    painter_.Fill(w->xid, box, painter_.PixelOf(color));
}

void Drawing::DrawButton(HWND hwnd) {
    XWin* w = windows_.Find(hwnd);
    core::WindowView v;
    if (w == nullptr || !core::View(hwnd, &v) || !w->mapped) return;
    Box whole{0, 0, static_cast<int>(v.rect.xRight - v.rect.xLeft), static_cast<int>(v.rect.yTop - v.rect.yBottom)};
    painter_.Bevel(w->xid, whole, v.pressed);
    // the label inside the bevel, one pixel down and right while pressed
    Box label{3, 3, whole.w - 6, whole.h - 6};
    if (v.pressed) {
        label.x += 1;
        label.y += 1;
    }
    painter_.CentredText(w->xid, fonts_.Get(v.font), Utf8FromPadText(v.text, code_page_), label, Shade::Text);
}

}  // namespace kf::x11
