// wayland_fonts.cpp - font texts to cairo's FreeType faces.
#include "platform/wayland/wayland_fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdio>
#include <system_error>

#include "platform/shared/font_patterns.h"

namespace kf::wayland {
namespace {

constexpr double kDpi = 96;  // logical pixels

}  // namespace

Fonts::Fonts()
    : scratch_surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)), scratch_(cairo_create(scratch_surface_)) {
    try {
        opening_ = std::thread([this] {
            Find(kDialogFont);
            Find(kDefaultFont);
        });
    } catch (const std::system_error&) {
        // no thread to be had: the fonts are opened at their first use
    }
}

void Fonts::AwaitOpening() {
    if (opening_.joinable()) opening_.join();
}

Fonts::~Fonts() {
    AwaitOpening();
    for (auto& entry : open_) {
        if (entry.second == nullptr) continue;
        cairo_font_face_destroy(entry.second->face);
        delete entry.second;
    }
    cairo_destroy(scratch_);
    cairo_surface_destroy(scratch_surface_);
}

const Font* Fonts::Get(const char* text) {
    AwaitOpening();
    return Find(text);
}

const Font* Fonts::Find(const char* text) {
    std::string key = (text == nullptr || text[0] == '\0') ? kDefaultFont : text;
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    Font* font = Open(key);
    open_.emplace(key, font);
    return font;
}

Font* Fonts::Open(const std::string& text) {
    const FontName name = FontNameOrDefault(text);
    const FacePattern face = PatternOfFace(name.face);
    FcPattern* asked = AskedPattern(face.pattern, name.points, kDpi);
    FcPattern* substituted = FcPatternDuplicate(asked);
    FcConfigSubstitute(nullptr, substituted, FcMatchPattern);
    FcDefaultSubstitute(substituted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, substituted, &result);
    FcPatternDestroy(substituted);
    if (match == nullptr) {
        std::fprintf(stderr, "keyflick: font \"%s\": fontconfig has no font at all; labels are not drawn\n",
                     text.c_str());
        FcPatternDestroy(asked);
        return nullptr;
    }
    if (!IsWantedFamily(asked, match) && reported_.insert(face.pattern).second) {
        std::fprintf(stderr,
                     "keyflick: font \"%s\": no installed font answers \"%s\"; fontconfig gave \"%s\" instead "
                     "(install fonts-dejavu-core and fonts-liberation)\n",
                     text.c_str(), face.pattern.c_str(), FamilyOf(match).c_str());
    }
    FcPatternDestroy(asked);
    auto* font = new Font;
    font->face = cairo_ft_font_face_create_for_pattern(match);  // holds its own reference
    FcPatternDestroy(match);
    font->size = name.points * kDpi / 72.0;
    cairo_set_font_face(scratch_, font->face);
    cairo_set_font_size(scratch_, font->size);
    cairo_font_extents_t extents{};
    cairo_font_extents(scratch_, &extents);
    font->ascent = std::ceil(extents.ascent);
    font->descent = std::ceil(extents.descent);
    return font;
}

int Fonts::TextWidth(const Font* font, const std::string& utf8) {
    AwaitOpening();
    if (font == nullptr || utf8.empty()) return 0;
    cairo_set_font_face(scratch_, font->face);
    cairo_set_font_size(scratch_, font->size);
    cairo_text_extents_t extents{};
    cairo_text_extents(scratch_, utf8.c_str(), &extents);
    return static_cast<int>(std::lround(extents.x_advance));
}

}  // namespace kf::wayland
