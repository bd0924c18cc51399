// look.h - how the platform's own controls look on every real display: the platform's
// palette (CLR_WHITE, CLR_BLACK, 0 to 15), the few shades of its controls, and their
// sizes.  Sizes are the pad's pixels, which a painter turns into its own (painter.h:
// Px), so that the controls grow with the desktop's scale.
#pragma once

#include <cstdint>

#include "platform/pm.h"

namespace kf::widgets {

enum class Shade { Face, Light, Shadow, Dark, Text, Highlight, HighlightText, Warning };

// 0xRRGGBB of a palette index (an index outside the palette: the background's white).
uint32_t RgbOf(LONG color);
uint32_t RgbOf(Shade shade);

namespace look {

// A bevelled face (face.h): a dark outline, and a bevel inside it.
constexpr int kOutline = 1;
constexpr int kBevel = 2;

// A push button's label: inside the bevel, and moved down and right while pressed.
constexpr int kLabelInset = 3;
constexpr int kPressedShift = 1;

// The pull-down (pull_down.h).
constexpr int kMenuPadX = 16;       // blank left and right of a label
constexpr int kMenuPadY = 4;        // blank above and below a label
constexpr int kMenuSeparatorH = 7;  // height of a separator line's row
constexpr int kMenuEdge = 2;        // the bevel around the items
constexpr int kMenuMinWidth = 80;
constexpr int kMenuLineH = 14;     // a line without a font
constexpr int kMenuAscent = 11;    // and its baseline
constexpr int kMenuLitInset = 3;   // the lit item's bar, from either side
constexpr int kMenuRuleInset = 4;  // a separator's line, from either side
constexpr int kUnderlineGap = 2;   // the mnemonic's underline below the baseline

// The message box (message_box.h).
constexpr int kBoxMargin = 14;       // blank around the content
constexpr int kBoxCaptionH = 20;     // the caption's strip of a box that draws its own
constexpr int kBoxCaptionRoom = 20;  // the caption's blank beside its text, in the strip
constexpr int kBoxIcon = 32;         // the icon's square
constexpr int kBoxGap = 12;          // between icon and text, and above the button
constexpr int kOkW = 80;             // the OK button
constexpr int kOkH = 26;
constexpr int kBoxMinTextW = 160;
constexpr int kBoxMaxTextW = 420;
constexpr int kBoxScreenRoom = 120;  // left on the screen beside the widest text
constexpr int kBoxLineGap = 2;       // between lines of text
constexpr int kBoxLineH = 16;        // a line without a font
constexpr int kBoxAscent = 12;       // and its baseline

}  // namespace look
}  // namespace kf::widgets
