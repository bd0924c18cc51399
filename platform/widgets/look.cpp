// look.cpp - the platform's palette and the shades of its controls.
#include "platform/widgets/look.h"

#include <iterator>

namespace kf::widgets {
namespace {

// The platform's colour indices.  CLR_BLACK and CLR_WHITE are the two negative
// values; 0 to 15 are the sixteen colours of the default palette.
struct PaletteEntry {
    LONG index;
    unsigned long rgb;
};
const PaletteEntry kPalette[] = {
    // index     rgb
    {CLR_WHITE, 0xFFFFFF}, {CLR_BLACK, 0x000000}, {0, 0xFFFFFF},  // background
    {1, 0x0000FF},                                                // blue
    {2, 0xFF0000},                                                // red
    {3, 0xFF00FF},                                                // pink
    {4, 0x00FF00},                                                // green
    {5, 0x00FFFF},                                                // cyan
    {6, 0xFFFF00},                                                // yellow
    {7, 0x000000},                                                // neutral
    {8, 0x808080},                                                // dark grey
    {9, 0x000080},                                                // dark blue
    {10, 0x800000},                                               // dark red
    {11, 0x800080},                                               // dark pink
    {12, 0x008000},                                               // dark green
    {13, 0x008080},                                               // dark cyan
    {14, 0x808000},                                               // brown
    {15, 0xCCCCCC},                                               // pale grey
};

const unsigned long kShades[] = {
    // shade            rgb
    /* Face */ 0xD4D0C8,
    /* Light */ 0xFFFFFF,
    /* Shadow */ 0x808080,
    /* Dark */ 0x000000,
    /* Text */ 0x000000,
    /* Highlight */ 0x000080,
    /* HighlightText */ 0xFFFFFF,
    /* Warning */ 0xF2C200,
};
static_assert(std::size(kShades) == static_cast<size_t>(Shade::Warning) + 1, "one colour for each Shade");

}  // namespace

uint32_t RgbOf(LONG color) {
    for (const PaletteEntry& e : kPalette)
        if (e.index == color) return static_cast<uint32_t>(e.rgb);
    return 0xFFFFFF;  // an index outside the palette paints the background colour
}

uint32_t RgbOf(Shade shade) { return static_cast<uint32_t>(kShades[static_cast<int>(shade)]); }

}  // namespace kf::widgets
