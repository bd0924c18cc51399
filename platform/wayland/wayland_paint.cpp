// wayland_paint.cpp - colours, rectangles, bevels and text on cairo.
#include "platform/wayland/wayland_paint.h"

namespace kf::wayland {
namespace {

void SetRgb(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

}  // namespace

void FillRgb(cairo_t* cr, const Box& b, uint32_t rgb) {
    if (b.w <= 0 || b.h <= 0) return;
    SetRgb(cr, rgb);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_fill(cr);
}

void Fill(cairo_t* cr, const Box& box, Shade shade) { FillRgb(cr, box, RgbOf(shade)); }

void Bevel(cairo_t* cr, const Box& b, bool pressed) {
    Fill(cr, b, Shade::Face);
    if (b.w < 4 || b.h < 4) return;
    int right = b.x + b.w - 1, bottom = b.y + b.h - 1;
    // outline
    Fill(cr, Box{b.x, b.y, b.w, 1}, Shade::Dark);
    Fill(cr, Box{b.x, bottom, b.w, 1}, Shade::Dark);
    Fill(cr, Box{b.x, b.y, 1, b.h}, Shade::Dark);
    Fill(cr, Box{right, b.y, 1, b.h}, Shade::Dark);
    // two-pixel bevel inside it: light top-left and shadow bottom-right, swapped when pressed
    Shade top_left = pressed ? Shade::Shadow : Shade::Light;
    Shade bottom_right = pressed ? Shade::Light : Shade::Shadow;
    for (int i = 1; i <= 2 && b.w > 2 * i + 1 && b.h > 2 * i + 1; ++i) {
        Fill(cr, Box{b.x + i, b.y + i, b.w - 2 * i, 1}, top_left);
        Fill(cr, Box{b.x + i, b.y + i, 1, b.h - 2 * i}, top_left);
        Fill(cr, Box{b.x + i, bottom - i, b.w - 2 * i, 1}, bottom_right);
        Fill(cr, Box{right - i, b.y + i, 1, b.h - 2 * i}, bottom_right);
    }
}

void Text(cairo_t* cr, const Font* font, const std::string& utf8, int x, int y, Shade color) {
    if (font == nullptr || utf8.empty()) return;
    SetRgb(cr, RgbOf(color));
    cairo_set_font_face(cr, font->face);
    cairo_set_font_size(cr, font->size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, utf8.c_str());
    cairo_new_path(cr);
}

void CentredText(cairo_t* cr, Fonts& fonts, const Font* font, const std::string& utf8, const Box& box, Shade color) {
    if (font == nullptr || utf8.empty() || box.w <= 0 || box.h <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.w, box.h);
    cairo_clip(cr);
    int x = box.x + (box.w - fonts.TextWidth(font, utf8)) / 2;
    int height = static_cast<int>(font->ascent + font->descent);
    int y = box.y + (box.h - height) / 2 + static_cast<int>(font->ascent);
    Text(cr, font, utf8, x, y, color);
    cairo_restore(cr);
}

void Triangle(cairo_t* cr, const double (&p)[6], Shade fill, Shade outline) {
    cairo_move_to(cr, p[0], p[1]);
    cairo_line_to(cr, p[2], p[3]);
    cairo_line_to(cr, p[4], p[5]);
    cairo_close_path(cr);
    SetRgb(cr, RgbOf(fill));
    cairo_fill_preserve(cr);
    SetRgb(cr, RgbOf(outline));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

}  // namespace kf::wayland
