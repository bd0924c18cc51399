// wayland_drawing.cpp - WinFillRect and the push buttons, with the X11 display's look:
// a bevelled face with the label centred in the button's font, sunken while mouse
// button 1 holds it down.
#include "platform/wayland/wayland_drawing.h"

#include <iterator>

#include "platform/shared/pad_text.h"

namespace kf::wayland {

// As an X window's drawing is: inside the window, not over its children (the push
// buttons on the client), which the canvas holds in the same pixels.
void Drawing::ClipToWindow(cairo_t* cr, const Top& top, HWND hwnd, const Box& w) {
    cairo_new_path(cr);
    cairo_rectangle(cr, w.x, w.y, w.w, w.h);
    HWND children[256];
    size_t n = core::Children(hwnd, children, std::size(children));
    for (size_t i = 0; i < n; ++i) {
        core::WindowView v;
        if (!core::View(children[i], &v) || !v.visible) continue;
        Box c = windows_.BoxIn(top, children[i]);
        // a hole, drawn the other way round: the nonzero rule leaves it out
        cairo_move_to(cr, c.x, c.y);
        cairo_rel_line_to(cr, 0, c.h);
        cairo_rel_line_to(cr, c.w, 0);
        cairo_rel_line_to(cr, 0, -c.h);
        cairo_close_path(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
}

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
    ClipToWindow(cr, *top, hwnd, w);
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
