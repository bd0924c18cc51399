// x11_scale.h - the desktop's resolution on X11: the dots per inch of the fonts' point
// sizes, and the scale of everything else the pad draws (its frame, the grid, the
// boxes, the menu, pointer 200), so that a profile looks the same on a desktop of
// scale 1 and of scale 2.  A profile's sizes are the pad's own pixels; the X11 display
// multiplies them by the scale (x11_connection.h: Px, Logical).
//
// The resolution is the X resource Xft.dpi where the desktop sets it (HiDPI desktops
// set 192 for a scale of 2), else 96 times $GDK_SCALE where that is set, else the
// server's own.  The scale is the resolution over 96, to the nearest quarter (1,
// 1.25, 1.5 ...), and never below 1.
#pragma once

#include <X11/Xlib.h>

#include "platform/x11/x11_settings.h"

namespace kf::x11 {

struct Resolution {
    double dpi = 96;   // of the fonts' point sizes
    double scale = 1;  // the server's pixels per pixel of the pad
};

// xft_dpi: the resource's text, null when unset; gdk_scale: $GDK_SCALE, null when
// unset; screen_dpi: the server's.  A value out of its range (Xft.dpi 24 to 960,
// GDK_SCALE a whole number 1 to 8) counts as unset.
Resolution ChooseResolution(const char* xft_dpi, const char* gdk_scale, double screen_dpi);

// The same for the screen of dpy, its resources and the environment.
Resolution DesktopResolution(::Display* dpy, int screen, const Settings& settings);

}  // namespace kf::x11
