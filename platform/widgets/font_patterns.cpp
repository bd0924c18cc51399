// font_patterns.cpp - face names to fontconfig patterns, never a silent fallback.
#include "platform/widgets/font_patterns.h"

#include <strings.h>

#include <cstdio>
#include <set>
#include <vector>

namespace kf::widgets {
namespace {

// A row ties a font text's face name to the setting that can replace its pattern and to the
// pattern used otherwise.
struct FaceMapping {
    const char* face;      // as in the font text, compared without regard to case
    const char* resource;  // Keyflick.face.<resource> replaces the pattern
    const char* pattern;   // fontconfig pattern asked for
};

// Helv and Courier name a specific family first and a generic one after it, so IsWantedFamily
// accepts a substitute from the generic list for them too.
const FaceMapping kFaces[] = {
    // face                   resource              pattern
    {"Helv", "Helv", "Helvetica,sans-serif"},
    {"Courier", "Courier", "Courier,monospace"},
    {"System Monospaced", "SystemMonospaced", "monospace"},
    {"System Proportional", "SystemProportional", "sans-serif"},
};

const FaceMapping* FindFace(const std::string& face) {
    for (const FaceMapping& m : kFaces)
        if (strcasecmp(m.face, face.c_str()) == 0) return &m;
    return nullptr;
}

// The resource name of a face the table lacks: its letters and digits.
std::string ResourceName(const std::string& face) {
    // Only ASCII letters and digits are kept, in their own case: "Foo Bar 2" gives "FooBar2". A
    // face with none of them gives an empty name.
    std::string name;
    for (char ch : face)
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) name += ch;
    return name;
}

// The families that fontconfig puts in the place of one family name (the name
// itself first, then its aliases and what follows them).
std::vector<std::string> Expansion(const char* family) {
    std::vector<std::string> out;
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // The null config means fontconfig's current one, so the result depends on the configuration
    // in use.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        out.emplace_back(reinterpret_cast<const char*>(name));
    // The names point into the pattern, so they are copied to strings before it is destroyed.
    FcPatternDestroy(p);
    return out;
}

bool IsGeneric(const char* family) {
    for (const char* generic : {"sans-serif", "sans", "serif", "monospace", "mono"})
        if (strcasecmp(family, generic) == 0) return true;
    return false;
}

bool Contains(const std::set<std::string>& set, const std::string& family) {
    for (const std::string& s : set)
        if (strcasecmp(s.c_str(), family.c_str()) == 0) return true;
    return false;
}

}  // namespace

// Compares only the match's first family. `asked` must not have been through FcConfigSubstitute
// yet: every family it holds is allowed, so the families appended there would let a fallback pass.
bool IsWantedFamily(FcPattern* asked, FcPattern* match) {
    FcChar8* got = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &got) != FcResultMatch) return false;
    std::string family = reinterpret_cast<const char*>(got);
    std::set<std::string> generic_lists;
    for (const char* generic : {"sans-serif", "serif", "monospace"})
        for (std::string& f : Expansion(generic)) generic_lists.insert(std::move(f));
    std::set<std::string> allowed;
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(asked, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        const char* n = reinterpret_cast<const char*>(name);
        std::vector<std::string> expansion = Expansion(n);
        allowed.insert(n);
        // The name itself is already in, so this starts at 1. If a specific name expands to A, B,
        // C and C is in a generic list, A and B are allowed and C ends the loop; a generic name
        // takes its whole expansion.
        for (size_t k = 1; k < expansion.size(); ++k) {
            // A specific name's aliases end where the generic lists that fontconfig
            // appends to every pattern begin.
            if (!IsGeneric(n) && Contains(generic_lists, expansion[k])) break;
            allowed.insert(expansion[k]);
        }
    }
    return Contains(allowed, family);
}

std::string FamilyOf(FcPattern* match) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch) return "?";
    return reinterpret_cast<const char*>(family);
}

// A face missing from the table becomes its own pattern with no generic family added, so
// IsWantedFamily can still refuse a fallback for it.
FacePattern PatternOfFace(const std::string& face) {
    if (const FaceMapping* m = FindFace(face)) return FacePattern{std::string("face.") + m->resource, m->pattern};
    return FacePattern{"face." + ResourceName(face), face};
}

FcPattern* AskedPattern(const std::string& pattern_text, double points, double dpi) {
    FcPattern* asked = FcNameParse(reinterpret_cast<const FcChar8*>(pattern_text.c_str()));
    if (asked == nullptr) asked = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    // Sizes written in the pattern text are removed first, because an added value goes behind
    // those already there and the text's size would win.
    FcPatternDel(asked, FC_SIZE);
    FcPatternDel(asked, FC_PIXEL_SIZE);
    // A point is 1/72 inch: 12 points at 96 dpi make 16 pixels.
    FcPatternAddDouble(asked, FC_PIXEL_SIZE, points * dpi / 72.0);
    FcPatternAddDouble(asked, FC_DPI, dpi);
    return asked;
}

// Reads whole points up to the first dot, and the rest is the face: "8.Helv" gives 8 and "Helv".
// Sizes from 1 to 200 pass; on failure `out` is left untouched.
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

FontName FontNameOrDefault(const std::string& text) {
    FontName name;
    if (!ParseFontName(text.c_str(), &name)) {
        std::fprintf(stderr, "keyflick: font \"%s\" is not of the form SIZE.FACE; using \"%s\"\n", text.c_str(),
                     kDefaultFont);
        // The default text has the required form, so `name` is always filled here.
        ParseFontName(kDefaultFont, &name);
    }
    return name;
}

}  // namespace kf::widgets
