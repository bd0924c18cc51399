// x11_drawing.cpp - painting: WinFillRect of the program, and the push buttons, which the
// platform draws itself (platform/widgets/face.h) on their own X windows.
#include "platform/x11/x11_drawing.h"

#include "platform/widgets/face.h"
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
    Box box = c_.PxBox(widgets::BoxOfRect(rect, height));
    constexpr int kBeyond = 1 << 14;  // X clips to the window
    if (rect.xRight >= width) box.w = kBeyond;
    if (rect.yBottom <= 0) box.h = kBeyond;
    XPainter(c_, kit_, w->xid).Fill(box, widgets::RgbOf(color));
}

void Drawing::DrawButton(HWND hwnd) {
    XWin* w = windows_.Find(hwnd);
    core::WindowView v;
    if (w == nullptr || !core::View(hwnd, &v) || !w->mapped) return;
    XPainter painter(c_, kit_, w->xid);
    widgets::ButtonFace(painter, Box{0, 0, w->asked.w, w->asked.h},  // the X window's own size
                        fonts_.Get(v.font), Utf8FromPadText(v.text, code_page_), v.pressed);
}

}  // namespace kf::x11
