// wayland_fonts.h - the platform's font texts as cairo font faces: the widgets' font
// cache (platform/widgets/fonts.h) over cairo's FreeType faces, through the same
// fontconfig patterns as the X11 display's fonts (X resources do not exist here, so
// the table's patterns hold).  Sizes are points at 96 dots per inch of logical pixels:
// on an output of scale 2 the text has twice the pixels, not twice the size.
//
// Fontconfig's first use reads its configuration and caches, the larger part of the
// pad's start-up: the fonts of the first frame (the dialog font of the title strip,
// the default font of the buttons) are opened on a thread of their own while the
// display connects, and the first use of the fonts waits for it.
#pragma once

#include <cairo.h>

#include <string>
#include <thread>

#include "platform/widgets/fonts.h"

namespace kf::wayland {

using widgets::kDefaultFont;
using widgets::kDialogFont;

// A font of the cache: cairo's face at its size.
struct CairoFace : widgets::Font {
    cairo_font_face_t* face = nullptr;
    double size = 12;  // pixels (cairo's font size)
};

class Fonts final : private widgets::FontBackend {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The font of a font text; "" is the default.  Opened at first use and kept;
    // null only when fontconfig has no font at all.
    const widgets::Font* Get(const char* text);
    // The advance of UTF-8 text in a font (0 for a null font).
    int TextWidth(const widgets::Font* font, const std::string& utf8);
    static const CairoFace* FaceOf(const widgets::Font* font) { return static_cast<const CairoFace*>(font); }

private:
    std::string PatternOf(const widgets::FacePattern& face) override { return face.pattern; }
    std::string Remedy(const widgets::FacePattern&) override { return ""; }
    double Dpi() const override;
    FcPattern* Match(FcPattern* asked) override;
    widgets::Font* Open(FcPattern* match, double pixels) override;
    void Close(widgets::Font* font) override;
    void AwaitOpening();

    cairo_surface_t* scratch_surface_;
    cairo_t* scratch_;  // for measuring
    widgets::FontCache cache_{*this};
    std::thread opening_;  // the first frame's fonts; nothing else here is touched while it runs
};

}  // namespace kf::wayland
