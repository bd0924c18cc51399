// fonts.cpp - face names to fontconfig patterns, never a silent fallback.
#include "platform/x11/fonts.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>

namespace kf::x11 {
namespace {

enum class Kind { Proportional, Monospace };

struct FaceMapping {
    const char* face;      // as in the font text, compared without regard to case
    const char* resource;  // Keyflick.face.<resource> replaces the pattern
    const char* pattern;   // fontconfig pattern asked for
    Kind kind;             // the kind of font that must answer
};

const FaceMapping kFaces[] = {
    // face                   resource              pattern                 kind
    {"Helv",                  "Helv",               "Helvetica,sans-serif", Kind::Proportional},
    {"Courier",               "Courier",            "Courier,monospace",    Kind::Monospace},
    {"System Monospaced",     "SystemMonospaced",   "monospace",            Kind::Monospace},
    {"System Proportional",   "SystemProportional", "sans-serif",           Kind::Proportional},
};

// Returns nullptr for a face outside the table. Open then uses the face name itself as the
// fontconfig pattern and accepts a font of any spacing.
const FaceMapping* FindFace(const std::string& face) {
    for (const FaceMapping& m : kFaces)
        if (strcasecmp(m.face, face.c_str()) == 0) return &m;
    return nullptr;
}

// The resource name of a face the table lacks: its letters and digits.
std::string ResourceName(const std::string& face) {
    // "Times New Roman" gives "TimesNewRoman". Spaces and dots must go because a dot separates the
    // components of an X resource name.
    std::string name;
    for (char ch : face)
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) name += ch;
    return name;
}

// The user's Xft.dpi wins if it lies in 24 to 960; text that is no number reads as 0 and falls
// through to the screen's measurements. A screen 1080 pixels and 286 mm high gives 1080 * 25.4 /
// 286, about 95.9. A server that reports no height gets 96, which also avoids dividing by zero.
double ScreenDpi(const Connection& c, const Settings& settings) {
    std::string text;
    if (settings.Raw("Xft.dpi", "Xft.Dpi", &text)) {
        double dpi = std::atof(text.c_str());
        if (dpi >= 24 && dpi <= 960) return dpi;
    }
    int mm = DisplayHeightMM(c.dpy, c.screen);
    if (mm <= 0) return 96;
    return c.height * 25.4 / mm;
}

// Whether fontconfig's answer is one of the families the pattern asks for (after
// fontconfig's own aliases: "monospace" stands for its list of monospaced faces),
// and of the right kind.  Otherwise fontconfig fell back to whatever it had.
bool IsWantedFamily(FcPattern* asked, FcPattern* match, Kind kind) {
    // The substitutions add families to the pattern they are given, so they work on a copy and the
    // caller's pattern keeps only what was asked for.
    FcPattern* expanded = FcPatternDuplicate(asked);
    FcConfigSubstitute(nullptr, expanded, FcMatchPattern);
    FcDefaultSubstitute(expanded);
    FcChar8* got = nullptr;
    bool found = false;
    if (FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch) {
        FcChar8* family = nullptr;
        for (int i = 0; !found && FcPatternGetString(expanded, FC_FAMILY, i, &family) == FcResultMatch; ++i)
            found = FcStrCmpIgnoreCase(family, got) == 0;
    }
    FcPatternDestroy(expanded);
    if (!found) return false;
    // A match that doesn't state its spacing leaves this value alone and so counts as
    // proportional. That is good enough for a Proportional face, which takes any spacing, but
    // fails a Monospace one.
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(match, FC_SPACING, 0, &spacing);
    return kind == Kind::Proportional || spacing >= FC_MONO;
}

std::string FamilyOf(FcPattern* match) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch) return "?";
    return reinterpret_cast<const char*>(family);
}

}  // namespace

// Splits "12.Courier" into 12 points and "Courier". The size is whole digits from 1 to 200 and
// ends at the first dot, so "10.5.Helv" gives size 10 and face "5.Helv". "Helv", "12." and
// "0.Helv" fail, and *out is then untouched. The text must not be null.
bool ParseFontName(const char* text, FontName* out) {
    const char* p = text;
    double points = 0;
    bool digits = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        points = points * 10 + (*p - '0');
        digits = true;
    }
    if (!digits || *p != '.' || p[1] == '\0' || points < 1 || points > 200) return false;
    out->points = points;
    out->face = p + 1;
    return true;
}

Fonts::Fonts(const Connection& c, const Settings& settings) : c_(c), settings_(settings), dpi_(ScreenDpi(c, settings)) {}

Fonts::~Fonts() {
    // Closing a font needs the connection, so this object must go before XCloseDisplay;
    // X11Display's destructor keeps that order.
    for (auto& entry : open_)
        if (entry.second != nullptr) XftFontClose(c_.dpy, entry.second);
}

XftFont* Fonts::Get(const char* text) {
    // Null and empty text share the default font's cache entry.
    std::string key = (text == nullptr || text[0] == '\0') ? kDefaultFont : text;
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    XftFont* font = Open(key);
    // A failed open is stored too, as nullptr, so the same text is not tried or reported again.
    // The cache keeps ownership: callers must not close the font.
    open_.emplace(key, font);
    return font;
}

XftFont* Fonts::Open(const std::string& text) {
    FontName name;
    if (!ParseFontName(text.c_str(), &name)) {
        std::fprintf(stderr, "keyflick: font \"%s\" is not of the form SIZE.FACE; using \"%s\"\n", text.c_str(),
                     kDefaultFont);
        // The result is not checked, so kDefaultFont must itself be of the form SIZE.FACE.
        ParseFontName(kDefaultFont, &name);
    }
    const FaceMapping* mapping = FindFace(name.face);
    std::string resource = std::string("face.") + (mapping ? mapping->resource : ResourceName(name.face).c_str());
    std::string pattern_text = settings_.Text(resource.c_str(), mapping ? mapping->pattern : name.face.c_str());
    Kind kind = mapping ? mapping->kind : Kind::Proportional;

    FcPattern* asked = FcNameParse(reinterpret_cast<const FcChar8*>(pattern_text.c_str()));
    // FcNameParse gives null for a pattern it cannot read, which a user's resource may well hold.
    if (asked == nullptr) asked = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    // Adding a value appends it to those already there, so a size written in the resource's
    // pattern would come first and win over the one in the font text. At 96 dpi, 12 points become
    // 12 * 96 / 72 = 16 pixels.
    FcPatternDel(asked, FC_SIZE);
    FcPatternDel(asked, FC_PIXEL_SIZE);
    FcPatternAddDouble(asked, FC_PIXEL_SIZE, name.points * dpi_ / 72.0);
    FcPatternAddDouble(asked, FC_DPI, dpi_);

    FcResult result = FcResultNoMatch;
    FcPattern* match = XftFontMatch(c_.dpy, c_.screen, asked, &result);
    if (match == nullptr) {
        std::fprintf(stderr, "keyflick: font \"%s\": fontconfig has no font at all; labels are not drawn\n",
                     text.c_str());
        FcPatternDestroy(asked);
        return nullptr;
    }
    static std::set<std::string> reported;  // one report per face, not per size
    // The insert runs only for an unwanted answer, and its second is false once the pattern has
    // been reported. The substitute font is opened all the same.
    if (!IsWantedFamily(asked, match, kind) && reported.insert(pattern_text).second) {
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
