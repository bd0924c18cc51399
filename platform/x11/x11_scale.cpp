// x11_scale.cpp - the desktop's resolution and scale on X11.
#include "platform/x11/x11_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kf::x11 {
namespace {

// Settles the resolution from the first usable source, in the order Xft.dpi, GDK_SCALE, the
// server's size, and derives the scale from it. DesktopResolution gathers the three inputs;
// ChooseResolution decides from its arguments alone.
constexpr double kBaseDpi = 96;  // the resolution of scale 1
constexpr double kScaleStep = 0.25;
constexpr long kMaxGdkScale = 8;

// The server's size in millimetres is itself rounded: 96.09 is meant as 96.
double ScreenDpi(::Display* dpy, int screen) {
    int mm = DisplayHeightMM(dpy, screen);
    if (mm <= 0) return kBaseDpi;
    // 1080 rows on 286 mm come to 95.9, which rounds to 96.
    return std::round(DisplayHeight(dpy, screen) * 25.4 / mm);
}

bool WholeNumber(const char* text, long lo, long hi, long* value) {
    if (text == nullptr || text[0] == '\0') return false;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // The whole text must be the number: "2x" and "1.5" are refused.
    if (*end != '\0' || v < lo || v > hi) return false;
    *value = v;
    return true;
}

}  // namespace

Resolution ChooseResolution(const char* xft_dpi, const char* gdk_scale, double screen_dpi) {
    Resolution r;
    // Text that is no number reads as 0, which fails the range test and falls through to the next
    // source.
    double dpi = xft_dpi != nullptr ? std::atof(xft_dpi) : 0;
    long gdk = 0;
    if (dpi >= 24 && dpi <= 960)
        r.dpi = dpi;
    else if (WholeNumber(gdk_scale, 1, kMaxGdkScale, &gdk))
        r.dpi = kBaseDpi * static_cast<double>(gdk);
    else
        r.dpi = screen_dpi > 0 ? screen_dpi : kBaseDpi;
    // 120 dpi gives 1.25; 100 dpi gives 1.04, rounded to 1; 72 dpi gives 0.75, raised to 1.
    r.scale = std::max(1.0, std::round(r.dpi / kBaseDpi / kScaleStep) * kScaleStep);
    return r;
}

Resolution DesktopResolution(::Display* dpy, int screen, const Settings& settings) {
    std::string xft;
    bool has_xft = settings.Raw("Xft.dpi", "Xft.Dpi", &xft);
    return ChooseResolution(has_xft ? xft.c_str() : nullptr, std::getenv("GDK_SCALE"), ScreenDpi(dpy, screen));
}

}  // namespace kf::x11
