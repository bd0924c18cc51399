// wayland_fonts.h - the platform's font texts ("8.Helv") as cairo font faces, through
// the same fontconfig patterns as the X11 display's fonts (platform/shared/
// font_patterns.h; X resources do not exist here, so the table's patterns hold).
// Sizes are points at 96 dots per inch of logical pixels: on an output of scale 2 the
// text has twice the pixels, not twice the size.  A face that fontconfig can only
// answer with a family the pattern does not ask for is reported once on standard error.
//
// Fontconfig's first use reads its configuration and caches, the larger part of the
// pad's start-up: the fonts of the first frame (the dialog font of the title strip,
// the default font of the buttons) are opened on a thread of their own while the
// display connects, and the first use of the fonts waits for it.
#pragma once

#include <cairo.h>

#include <map>
#include <set>
#include <string>
#include <thread>

namespace kf::wayland {

struct Font {
    cairo_font_face_t* face = nullptr;
    double size = 12;       // pixels (cairo's font size)
    double ascent = 10, descent = 3;
};

class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The font of a font text; "" is the default.  Opened at first use and kept;
    // null only when fontconfig has no font at all.
    const Font* Get(const char* text);
    // The advance of UTF-8 text in a font (0 for a null font).
    int TextWidth(const Font* font, const std::string& utf8);

private:
    const Font* Find(const char* text);
    Font* Open(const std::string& text);
    void AwaitOpening();

    cairo_surface_t* scratch_surface_;
    cairo_t* scratch_;  // for measuring
    std::map<std::string, Font*> open_;
    std::set<std::string> reported_;
    std::thread opening_;  // the first frame's fonts; nothing else here is touched while it runs
};

}  // namespace kf::wayland
