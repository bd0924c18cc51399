// x11_fonts.h - the platform's font texts as Xft fonts: the widgets' font cache
// (platform/widgets/fonts.h) over Xft.  The X resource Keyflick.face.NAME (NAME = the
// face name without blanks) replaces a face's pattern; sizes are points at the
// desktop's resolution (x11_scale.h: Xft.dpi when set), so the fonts are in the
// server's pixels, as the painters (x11_paint.h) are.
#pragma once

#include <X11/Xft/Xft.h>

#include <string>

#include "platform/widgets/fonts.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_settings.h"

namespace kf::x11 {

using widgets::kDefaultFont;
using widgets::kDialogFont;

class Fonts final : private widgets::FontBackend {
public:
    Fonts(const Connection& c, const Settings& settings);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The font of a font text; "" is the default.  Opened at first use and kept.
    // Null only when fontconfig has no font at all.
    const widgets::Font* Get(const char* text) { return cache_.Get(text); }
    double Dpi() const override { return dpi_; }
    // The Xft font of one of these fonts, null for none.
    static XftFont* XftOf(const widgets::Font* font);

private:
    std::string PatternOf(const widgets::FacePattern& face) override;
    std::string Remedy(const widgets::FacePattern& face) override;
    FcPattern* Match(FcPattern* asked) override;
    widgets::Font* Open(FcPattern* match, double pixels) override;
    void Close(widgets::Font* font) override;

    const Connection& c_;
    const Settings& settings_;
    double dpi_;
    widgets::FontCache cache_{*this};
};

}  // namespace kf::x11
