// wayland_drawing.cpp - WinFillRect and the push buttons, which the platform draws
// itself (platform/widgets/face.h) into the frame's canvas.
#include "platform/wayland/wayland_drawing.h"

#include <iterator>

#include "platform/shared/pad_text.h"
#include "platform/widgets/face.h"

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
    const Box w = windows_.BoxIn(*top, hwnd);
    Box box = widgets::BoxOfRect(rect, v.rect.yTop - v.rect.yBottom);
    box.x += w.x;
    box.y += w.y;
    cairo_t* cr = top->canvas.Cr();
    cairo_save(cr);
    ClipToWindow(cr, *top, hwnd, w);
    CairoPainter(cr, fonts_).Fill(box, widgets::RgbOf(color));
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
    CairoPainter painter(cr, fonts_);
    widgets::ButtonFace(painter, whole, fonts_.Get(v.font), Utf8FromPadText(v.text, code_page_), v.pressed);
    cairo_restore(cr);
    top->canvas.Damage();
}

}  // namespace kf::wayland
