// font_patterns.h - the platform's font texts ("8.Helv": points, a dot, a face name) as
// fontconfig patterns, for every real display: each face name maps to a pattern (the
// table in font_patterns.cpp), which a display's setting may replace; and the check
// that fontconfig's answer is one the pattern asks for, not its fallback.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

namespace kf::widgets {

// The parts of a font text.
struct FontName {
    double points = 0;
    std::string face;
};
// "10.System Monospaced" -> 10, "System Monospaced"; false for a text of another form.
bool ParseFontName(const char* text, FontName* out);

// The font of buttons without a font of their own, and of the menu and the boxes.
constexpr const char* kDefaultFont = "12.System Proportional";
constexpr const char* kDialogFont = "10.System Proportional";

// The parts of a font text that a window asks for: those of the default font, with one
// line on standard error, for a text of another form.
FontName FontNameOrDefault(const std::string& text);

struct FacePattern {
    std::string resource;  // the setting that replaces the pattern: "face.Helv"
    std::string pattern;   // the fontconfig pattern of the table (the face name itself
                           // for a face the table lacks)
};
FacePattern PatternOfFace(const std::string& face);

// The pattern to match for a font of `points` at `dpi`: the pattern text (sans-serif
// when it cannot be parsed) with the pixel size and the DPI.  The caller destroys it.
FcPattern* AskedPattern(const std::string& pattern_text, double points, double dpi);

// Whether fontconfig's answer is one that the pattern asks for: a family it names, an
// alias fontconfig keeps for such a family (Helvetica -> Nimbus Sans), or, where the
// pattern names a generic family (sans-serif, monospace), one of that family's list.
// Anything else is fontconfig falling back to whatever it has.
bool IsWantedFamily(FcPattern* asked, FcPattern* match);
// The family of a match, "?" when it names none.
std::string FamilyOf(FcPattern* match);

}  // namespace kf::widgets
