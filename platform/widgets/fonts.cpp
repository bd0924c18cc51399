// fonts.cpp - font texts through their patterns, and what is said when fontconfig falls back.
#include "platform/widgets/fonts.h"

#include <cstdio>

namespace kf::widgets {

// Keeps one result per font text: the first request matches and opens the font through the
// backend, and later ones come from the map. A null result is kept too, so a failed text is
// neither retried nor reported again. The destructor closes the fonts through backend_, which is
// only a reference, so the backend must outlive the cache.
FontCache::~FontCache() {
    for (auto& entry : open_)
        if (entry.second != nullptr) backend_.Close(entry.second);
}

const Font* FontCache::Get(const char* text) {
    const std::string key = (text == nullptr || text[0] == '\0') ? kDefaultFont : text;
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    Font* font = Open(key);
    open_.emplace(key, font);
    return font;
}

Font* FontCache::Open(const std::string& text) {
    const FontName name = FontNameOrDefault(text);
    const FacePattern face = PatternOfFace(name.face);
    const std::string pattern_text = backend_.PatternOf(face);
    const double dpi = backend_.Dpi();
    FcPattern* asked = AskedPattern(pattern_text, name.points, dpi);
    FcPattern* match = backend_.Match(asked);
    if (match == nullptr) {
        std::fprintf(stderr, "keyflick: font \"%s\": fontconfig has no font at all; labels are not drawn\n",
                     text.c_str());
        FcPatternDestroy(asked);
        return nullptr;
    }
    // The insert runs only for an unwanted family and succeeds once per pattern text, so 8 and 10
    // points of one face give a single message.
    if (!IsWantedFamily(asked, match) && reported_.insert(pattern_text).second) {
        std::fprintf(stderr,
                     "keyflick: font \"%s\": no installed font answers \"%s\"; fontconfig gave \"%s\" instead "
                     "(install fonts-dejavu-core and fonts-liberation%s)\n",
                     text.c_str(), pattern_text.c_str(), FamilyOf(match).c_str(), backend_.Remedy(face).c_str());
    }
    FcPatternDestroy(asked);
    // Open takes over match, so only asked is destroyed here. At 96 dpi, 8 points become 8 * 96 /
    // 72 = 10.67 pixels.
    return backend_.Open(match, name.points * dpi / 72.0);
}

}  // namespace kf::widgets
