// geometry.h - rectangles on a display's surfaces, and the flip between the platform's
// y (up from the bottom edge) and a surface's (down from the top edge), for every real
// display.
//
// A point is a pixel: on a span of `height` pixels the top row (0 down) is the
// platform's height - 1, so that it lies inside the window whose top edge is above it
// (a window holds yBottom <= y < yTop).  An edge lies between rows: the span's top
// edge (0 down) is the platform's height.  Mixing the two up puts every point a pixel
// off: the pointer on a window's top row would be outside it.
#pragma once

#include "platform/pm.h"

namespace kf::widgets {

// A rectangle on a surface: its top-left corner, y down, and its size, in the units of
// the surface (the painter's: painter.h).
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The flip over a span of `height`: a window's, a parent's, the screen's.
struct YFlip {
    LONG height = 0;

    LONG PointY(LONG row) const { return height - 1 - row; }  // a row (y down) as the platform's y
    LONG RowOf(LONG y) const { return height - 1 - y; }       // and back
    LONG EdgeY(LONG edge) const { return height - edge; }     // an edge (y down) as the platform's y
    LONG EdgeOf(LONG y) const { return height - y; }          // and back
};

// A rectangle of the platform (edges, y up) inside a span of `height`, as a box y down.
inline Box BoxOfRect(const RECTL& r, LONG height) {
    const YFlip flip{height};
    return Box{static_cast<int>(r.xLeft), static_cast<int>(flip.EdgeOf(r.yTop)), static_cast<int>(r.xRight - r.xLeft),
               static_cast<int>(r.yTop - r.yBottom)};
}

}  // namespace kf::widgets
