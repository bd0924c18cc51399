// x11_fonts.cpp - font texts as Xft fonts, through the shared patterns
// (platform/shared/font_patterns.h), never a silent fallback.
#include "platform/x11/x11_fonts.h"

#include "platform/x11/x11_scale.h"

#include <cstdio>
#include <cstdlib>

namespace kf::x11 {
namespace {

}  // namespace

Fonts::Fonts(const Connection& c, const Settings& settings)
    : c_(c), settings_(settings), dpi_(DesktopResolution(c.dpy, c.screen, settings).dpi) {}

Fonts::~Fonts() {
    for (auto& entry : open_)
        if (entry.second != nullptr) XftFontClose(c_.dpy, entry.second);
}

XftFont* Fonts::Get(const char* text) {
    std::string key = (text == nullptr || text[0] == '\0') ? kDefaultFont : text;
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    XftFont* font = Open(key);
    open_.emplace(key, font);
    return font;
}

XftFont* Fonts::Open(const std::string& text) {
    const FontName name = FontNameOrDefault(text);
    const FacePattern face = PatternOfFace(name.face);
    const std::string& resource = face.resource;
    std::string pattern_text = settings_.Text(resource.c_str(), face.pattern.c_str());
    FcPattern* asked = AskedPattern(pattern_text, name.points, dpi_);

    FcResult result = FcResultNoMatch;
    FcPattern* match = XftFontMatch(c_.dpy, c_.screen, asked, &result);
    if (match == nullptr) {
        std::fprintf(stderr, "keyflick: font \"%s\": fontconfig has no font at all; labels are not drawn\n",
                     text.c_str());
        FcPatternDestroy(asked);
        return nullptr;
    }
    if (!IsWantedFamily(asked, match) && reported_.insert(pattern_text).second) {
        std::fprintf(stderr,
                     "keyflick: font \"%s\": no installed font answers \"%s\"; fontconfig gave \"%s\" instead "
                     "(install fonts-dejavu-core and fonts-liberation, or set the X resource Keyflick.%s)\n",
                     text.c_str(), pattern_text.c_str(), FamilyOf(match).c_str(), resource.c_str());
    }
    FcPatternDestroy(asked);
    XftFont* font = XftFontOpenPattern(c_.dpy, match);  // owns match from now on
    if (font == nullptr) FcPatternDestroy(match);
    return font;
}

}  // namespace kf::x11
