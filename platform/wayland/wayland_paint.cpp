// wayland_paint.cpp - rectangles, triangles and text on cairo.
#include "platform/wayland/wayland_paint.h"

namespace kf::wayland {
namespace {

void SetRgb(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

}  // namespace

void CairoPainter::Fill(const Box& b, uint32_t rgb) {
    if (b.w <= 0 || b.h <= 0) return;
    SetRgb(cr_, rgb);
    cairo_rectangle(cr_, b.x, b.y, b.w, b.h);
    cairo_fill(cr_);
}

void CairoPainter::Text(const widgets::Font* font, const std::string& utf8, int x, int baseline, uint32_t rgb,
                        const Box* clip) {
    const CairoFace* face = Fonts::FaceOf(font);
    if (face == nullptr || utf8.empty()) return;
    if (clip != nullptr) {
        cairo_save(cr_);
        cairo_rectangle(cr_, clip->x, clip->y, clip->w, clip->h);
        cairo_clip(cr_);
    }
    SetRgb(cr_, rgb);
    cairo_set_font_face(cr_, face->face);
    cairo_set_font_size(cr_, face->size);
    cairo_move_to(cr_, x, baseline);
    cairo_show_text(cr_, utf8.c_str());
    cairo_new_path(cr_);
    if (clip != nullptr) cairo_restore(cr_);
}

// Through the centres of the pixels at the corners, the apex in the middle of the top
// row: the outline a pixel wide on whole pixels.
void CairoPainter::Triangle(const Box& b, uint32_t fill, uint32_t outline) {
    if (b.w <= 0 || b.h <= 0) return;
    cairo_move_to(cr_, b.x + b.w / 2.0, b.y + 0.5);
    cairo_line_to(cr_, b.x + b.w - 0.5, b.y + b.h - 0.5);
    cairo_line_to(cr_, b.x + 0.5, b.y + b.h - 0.5);
    cairo_close_path(cr_);
    SetRgb(cr_, fill);
    cairo_fill_preserve(cr_);
    SetRgb(cr_, outline);
    cairo_set_line_width(cr_, 1);
    cairo_stroke(cr_);
}

}  // namespace kf::wayland
