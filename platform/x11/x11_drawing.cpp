// x11_drawing.cpp - painting: WinFillRect of the program, and the push buttons, which the
// platform draws itself: a bevelled face with the label centred in the button's font,
// sunken while mouse button 1 holds it down.
#include "platform/x11/x11_drawing.h"

#include "platform/x11/x11_text.h"

namespace kf::x11 {

// The rectangle at the desktop's scale; one that reaches the right or the bottom edge
// of the window reaches the edge of its X window, which rounding may have made a
// pixel larger.
void Drawing::FillRect(HWND hwnd, const RECTL& rect, LONG color) {
    XWin* w = windows_.Find(hwnd);
    core::WindowView v;
    if (w == nullptr || !core::View(hwnd, &v)) return;
    LONG width = v.rect.xRight - v.rect.xLeft, height = v.rect.yTop - v.rect.yBottom;
    Box box = c_.PxBox(Box{static_cast<int>(rect.xLeft), static_cast<int>(height - rect.yTop),
                           static_cast<int>(rect.xRight - rect.xLeft), static_cast<int>(rect.yTop - rect.yBottom)});
    constexpr int kBeyond = 1 << 14;  // X clips to the window
    if (rect.xRight >= width) box.w = kBeyond;
    if (rect.yBottom <= 0) box.h = kBeyond;
    painter_.Fill(w->xid, box, painter_.PixelOf(color));
}

void Drawing::DrawButton(HWND hwnd) {
    XWin* w = windows_.Find(hwnd);
    core::WindowView v;
    if (w == nullptr || !core::View(hwnd, &v) || !w->mapped) return;
    Box whole{0, 0, w->asked.w, w->asked.h};  // the X window's own size
    painter_.Bevel(w->xid, whole, v.pressed);
    // the label inside the bevel, one pixel of the pad down and right while pressed
    const int inset = c_.Px(3), shift = c_.Px(1);
    Box label{inset, inset, whole.w - 2 * inset, whole.h - 2 * inset};
    if (v.pressed) {
        label.x += shift;
        label.y += shift;
    }
    painter_.CentredText(w->xid, fonts_.Get(v.font), Utf8FromPadText(v.text, code_page_), label, Shade::Text);
}

}  // namespace kf::x11
