// colours.h - the colours of every real display: the platform's palette (CLR_WHITE,
// CLR_BLACK, 0 to 15) and the few shades of the platform's own controls.
#pragma once

#include <cstdint>

#include "platform/pm.h"

namespace kf {

enum class Shade { Face, Light, Shadow, Dark, Text, Highlight, HighlightText, Warning };

// 0xRRGGBB of a palette index (an index outside the palette: the background's white).
uint32_t RgbOf(LONG color);
uint32_t RgbOf(Shade shade);

}  // namespace kf
