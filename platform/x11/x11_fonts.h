// x11_fonts.h - the platform's font texts ("8.Helv": points, a dot, a face name) as Xft
// fonts.  Each face name maps to a fontconfig pattern (table in x11_fonts.cpp), which the
// X resource Keyflick.face.NAME (NAME = the face name without blanks) replaces; sizes
// are points at the desktop's resolution (x11_scale.h: Xft.dpi when set).  A face that fontconfig can
// only answer with a family the pattern does not ask for (its fallback) is reported
// once on standard error.
#pragma once

#include <X11/Xft/Xft.h>

#include <map>
#include <set>
#include <string>

#include "platform/shared/font_patterns.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_settings.h"

namespace kf::x11 {

// The font texts and their patterns: platform/shared/font_patterns.h.
using kf::FontName;
using kf::FontNameOrDefault;
using kf::kDefaultFont;
using kf::kDialogFont;
using kf::ParseFontName;

class Fonts {
public:
    Fonts(const Connection& c, const Settings& settings);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The font of a font text; "" is the default.  Opened at first use and kept.
    // Null only when fontconfig has no font at all.
    XftFont* Get(const char* text);
    double Dpi() const { return dpi_; }

private:
    XftFont* Open(const std::string& text);

    const Connection& c_;
    const Settings& settings_;
    double dpi_;
    std::map<std::string, XftFont*> open_;
    std::set<std::string> reported_;  // patterns already reported: once per face, not per size
};

}  // namespace kf::x11
