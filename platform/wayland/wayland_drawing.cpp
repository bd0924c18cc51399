// wayland_drawing.cpp - WinFillRect and the push buttons, with the X11 display's look:
// a bevelled face with the label centred in the button's font, sunken while mouse
// button 1 holds it down.
#include "platform/wayland/wayland_drawing.h"

#include "platform/shared/pad_text.h"

namespace kf::wayland {

void Drawing::FillRect(HWND hwnd, const RECTL& rect, LONG color) {
    Top* top = windows_.TopOf(hwnd);
    core::WindowView v;
    if (top == nullptr || !top->canvas.Ready() || !core::View(hwnd, &v)) return;
    Box w = windows_.BoxIn(*top, hwnd);
    LONG height = v.rect.yTop - v.rect.yBottom;
    Box box{w.x + static_cast<int>(rect.xLeft), w.y + static_cast<int>(height - rect.yTop),
            static_cast<int>(rect.xRight - rect.xLeft), static_cast<int>(rect.yTop - rect.yBottom)};
    cairo_t* cr = top->canvas.Cr();
    cairo_save(cr);
    cairo_rectangle(cr, w.x, w.y, w.w, w.h);
    cairo_clip(cr);
    FillRgb(cr, box, RgbOf(color));
    cairo_restore(cr);
    top->canvas.Damage();
}

void Drawing::DrawButton(HWND hwnd) {
    Top* top = windows_.TopOf(hwnd);
    core::WindowView v;
    if (top == nullptr || !top->canvas.Ready() || !core::View(hwnd, &v) || !v.visible) return;
    Box whole = windows_.BoxIn(*top, hwnd);
    if (whole.w <= 0 || whole.h <= 0) return;
    cairo_t* cr = top->canvas.Cr();
    cairo_save(cr);
    cairo_rectangle(cr, whole.x, whole.y, whole.w, whole.h);
    cairo_clip(cr);
    Bevel(cr, whole, v.pressed);
    // the label inside the bevel, one pixel down and right while pressed
    Box label{whole.x + 3, whole.y + 3, whole.w - 6, whole.h - 6};
    if (v.pressed) {
        label.x += 1;
        label.y += 1;
    }
    CentredText(cr, fonts_, fonts_.Get(v.font), Utf8FromPadText(v.text, code_page_), label, Shade::Text);
    cairo_restore(cr);
    top->canvas.Damage();
}

}  // namespace kf::wayland
