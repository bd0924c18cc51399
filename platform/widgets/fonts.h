// fonts.h - the font cache of every real display: the platform's font texts ("8.Helv":
// points, a dot, a face name) opened once each through the face's fontconfig pattern
// (font_patterns.h), never a silent fallback.  A face that fontconfig can answer only
// with a family the pattern does not ask for is said once on standard error, with what
// would mend it; a fontconfig without any font at all is said too, and the labels are
// not drawn.
//
// The display opens the fonts (Xft, cairo's FreeType faces) through a FontBackend of
// its own; the cache decides which, and when to tell.
#pragma once

#include <fontconfig/fontconfig.h>

#include <map>
#include <set>
#include <string>

#include "platform/widgets/font_patterns.h"
#include "platform/widgets/painter.h"

namespace kf::widgets {

class FontBackend {
public:
    // The pattern text of a face: the table's, or what a setting of the display puts in
    // its place.
    virtual std::string PatternOf(const FacePattern& face) = 0;
    // What the user can do besides installing fonts (", or set ..."), "" for nothing.
    virtual std::string Remedy(const FacePattern& face) = 0;
    // The resolution that sizes in points are turned into pixels at.
    virtual double Dpi() const = 0;
    // Fontconfig's answer to the pattern asked for, null for none; the caller destroys it.
    virtual FcPattern* Match(FcPattern* asked) = 0;
    // The font of a match, of `pixels` size; it takes the match.  Null when it cannot.
    virtual Font* Open(FcPattern* match, double pixels) = 0;
    virtual void Close(Font* font) = 0;

protected:
    ~FontBackend() = default;
};

class FontCache {
public:
    explicit FontCache(FontBackend& backend) : backend_(backend) {}
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font of a font text; "" (or null) is the default.  Opened at first use and
    // kept; null only when fontconfig has no font at all.
    const Font* Get(const char* text);

private:
    Font* Open(const std::string& text);

    FontBackend& backend_;
    std::map<std::string, Font*> open_;
    std::set<std::string> reported_;  // patterns already reported: once per face, not per size
};

}  // namespace kf::widgets
