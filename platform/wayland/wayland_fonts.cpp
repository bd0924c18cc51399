// wayland_fonts.cpp - font texts to cairo's FreeType faces.
#include "platform/wayland/wayland_fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <system_error>

namespace kf::wayland {
namespace {

constexpr double kDpi = 96;  // logical pixels

}  // namespace

Fonts::Fonts()
    : scratch_surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)),
      scratch_(cairo_create(scratch_surface_)) {
    // The thread asks cache_ directly, not through Get, which would make it join itself. It starts
    // in the body, once the scratch context and the cache it works with are built.
    try {
        opening_ = std::thread([this] {
            cache_.Get(kDialogFont);
            cache_.Get(kDefaultFont);
        });
    } catch (const std::system_error&) {
        // no thread to be had: the fonts are opened at their first use
    }
}

// Only the first call can block: after the join opening_ is no longer joinable, so later calls
// return at once.
void Fonts::AwaitOpening() {
    if (opening_.joinable()) opening_.join();
}

// The cache closes its fonts after this, as a member; they need no scratch.
Fonts::~Fonts() {
    // Destroying a std::thread that is still joinable ends the process, and the opening measures
    // on scratch_, so the join comes first.
    AwaitOpening();
    cairo_destroy(scratch_);
    cairo_surface_destroy(scratch_surface_);
}

const widgets::Font* Fonts::Get(const char* text) {
    AwaitOpening();
    return cache_.Get(text);
}

double Fonts::Dpi() const { return kDpi; }

// Substitution edits a duplicate, so the asked pattern stays as the caller built it. The caller
// owns the match, which may be null.
FcPattern* Fonts::Match(FcPattern* asked) {
    FcPattern* substituted = FcPatternDuplicate(asked);
    FcConfigSubstitute(nullptr, substituted, FcMatchPattern);
    FcDefaultSubstitute(substituted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, substituted, &result);
    FcPatternDestroy(substituted);
    return match;
}

// Takes over the match and releases it here. The caller's font lasts until Close.
widgets::Font* Fonts::Open(FcPattern* match, double pixels) {
    auto* font = new CairoFace;
    font->face = cairo_ft_font_face_create_for_pattern(match);  // holds its own reference
    FcPatternDestroy(match);
    font->size = pixels;
    cairo_set_font_face(scratch_, font->face);
    cairo_set_font_size(scratch_, font->size);
    cairo_font_extents_t extents{};
    cairo_font_extents(scratch_, &extents);
    // Rounded up so that no part of a line is cut off: an ascent of 11.2 gives 12.
    font->ascent = static_cast<int>(std::ceil(extents.ascent));
    font->descent = static_cast<int>(std::ceil(extents.descent));
    return font;
}

void Fonts::Close(widgets::Font* font) {
    auto* face = static_cast<CairoFace*>(font);
    cairo_font_face_destroy(face->face);
    delete face;
}

int Fonts::TextWidth(const widgets::Font* font, const std::string& utf8) {
    AwaitOpening();
    const CairoFace* face = FaceOf(font);
    if (face == nullptr || utf8.empty()) return 0;
    cairo_set_font_face(scratch_, face->face);
    cairo_set_font_size(scratch_, face->size);
    cairo_text_extents_t extents{};
    cairo_text_extents(scratch_, utf8.c_str(), &extents);
    // The advance, not the inked width, so trailing spaces count; 41.6 gives 42.
    return static_cast<int>(std::lround(extents.x_advance));
}

}  // namespace kf::wayland
