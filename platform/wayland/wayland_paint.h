// wayland_paint.h - drawing on a canvas with cairo, with the look of the X11 display
// (x11_paint.h): the platform's colours, filled rectangles, bevelled push-button faces
// and text.  Every line is a filled rectangle of whole logical pixels, so that it
// stays sharp at any buffer scale.
#pragma once

#include <cairo.h>

#include <string>

#include "platform/pm.h"
#include "platform/shared/colours.h"
#include "platform/wayland/wayland_fonts.h"

namespace kf::wayland {

struct Box {
    int x, y, w, h;  // logical pixels: top-left corner, y down
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

void FillRgb(cairo_t* cr, const Box& box, uint32_t rgb);
void Fill(cairo_t* cr, const Box& box, Shade shade);
// A push button's face: the fill, a dark outline, and a raised (or, pressed, sunken)
// bevel two pixels wide.
void Bevel(cairo_t* cr, const Box& box, bool pressed);
// UTF-8 text centred in box, clipped to it.
void CentredText(cairo_t* cr, Fonts& fonts, const Font* font, const std::string& utf8, const Box& box, Shade color);
// UTF-8 text with its baseline at (x, y).
void Text(cairo_t* cr, const Font* font, const std::string& utf8, int x, int y, Shade color);
// A filled triangle with an outline.
void Triangle(cairo_t* cr, const double (&points)[6], Shade fill, Shade outline);

}  // namespace kf::wayland
