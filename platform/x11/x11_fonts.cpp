// x11_fonts.cpp - font texts as Xft fonts.
#include "platform/x11/x11_fonts.h"

#include "platform/x11/x11_scale.h"

namespace kf::x11 {
namespace {

// Backs the widgets' font cache with Xft: a face's pattern is matched against the installed fonts,
// then opened and wrapped in an XftFace, which carries the Xft handle behind the plain Font until
// Close.
struct XftFace : widgets::Font {
    XftFont* xft = nullptr;
};

}  // namespace

Fonts::Fonts(const Connection& c, const Settings& settings)
    : c_(c), settings_(settings), dpi_(DesktopResolution(c.dpy, c.screen, settings).dpi) {}

Fonts::~Fonts() = default;

XftFont* Fonts::XftOf(const widgets::Font* font) {
    // The cast is unchecked: it holds only for fonts that Open made.
    return font != nullptr ? static_cast<const XftFace*>(font)->xft : nullptr;
}

std::string Fonts::PatternOf(const widgets::FacePattern& face) {
    return settings_.Text(face.resource.c_str(), face.pattern.c_str());
}

std::string Fonts::Remedy(const widgets::FacePattern& face) {
    return ", or set the X resource Keyflick." + face.resource;
}

FcPattern* Fonts::Match(FcPattern* asked) {
    FcResult result = FcResultNoMatch;
    return XftFontMatch(c_.dpy, c_.screen, asked, &result);
}

widgets::Font* Fonts::Open(FcPattern* match, double) {
    XftFont* xft = XftFontOpenPattern(c_.dpy, match);  // owns match from now on
    if (xft == nullptr) {
        // Xft takes over the pattern only when the open succeeds, so a failure must free it here.
        FcPatternDestroy(match);
        return nullptr;
    }
    auto* font = new XftFace;
    font->xft = xft;
    font->ascent = xft->ascent;
    font->descent = xft->descent;
    return font;
}

void Fonts::Close(widgets::Font* font) {
    auto* face = static_cast<XftFace*>(font);
    // Closed before the delete, since the handle is read from the face.
    XftFontClose(c_.dpy, face->xft);
    delete face;
}

}  // namespace kf::x11
