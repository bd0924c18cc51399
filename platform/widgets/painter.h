// painter.h - the one seam through which every widget draws and measures: a surface of
// a display's (an X window, a cairo canvas), in that display's own units.
//
// The X11 display's units are the server's pixels, so its painter turns a length of the
// pad into pixels at the desktop's scale (Px); the Wayland display's are logical pixels,
// which cairo scales itself, so its Px is the length as it is.  A widget lays itself out
// and draws in these units, with fonts that the display opened in them: on either
// display it comes out exactly as the display drew it itself.
#pragma once

#include <cstdint>
#include <string>

#include "platform/widgets/geometry.h"

namespace kf::widgets {

// A font opened by a display's font cache (fonts.h): its height above and below the
// baseline, in the units of that display's painters.  The display keeps its own font
// object behind it; its painters alone draw with it.
struct Font {
    int ascent = 0;
    int descent = 0;
};

class Painter {
public:
    // A length of the pad (look.h) in the painter's units.
    virtual int Px(int pad_pixels) const = 0;
    // The advance of UTF-8 text in a font (0 for a null font).
    virtual int TextWidth(const Font* font, const std::string& utf8) = 0;

    // A filled rectangle of a colour (0xRRGGBB).
    virtual void Fill(const Box& box, uint32_t rgb) = 0;
    // UTF-8 text with its baseline at (x, baseline), cut to `clip` when there is one;
    // nothing for a null font.
    virtual void Text(const Font* font, const std::string& utf8, int x, int baseline, uint32_t rgb,
                      const Box* clip) = 0;
    // A triangle pointing up, filled and outlined, standing in the box: its apex in the
    // middle of the top row, its base along the bottom row from corner to corner.
    virtual void Triangle(const Box& box, uint32_t fill, uint32_t outline) = 0;

protected:
    ~Painter() = default;
};

}  // namespace kf::widgets
