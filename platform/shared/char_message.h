// char_message.h - the parts of a WM_CHAR message that decide which key it names, read
// the same way by every display's key delivery.
#pragma once

#include <cstdint>

#include "platform/pm.h"

namespace kf {

struct CharMessage {
    USHORT flags;
    uint8_t scan;
    USHORT character;  // character field
    USHORT vk;
    uint8_t repeat;  // the repeat count: 0 for values that no keystroke gives

    CharMessage(uint32_t mp1, uint32_t mp2)
        : flags(static_cast<USHORT>(mp1 & 0xFFFF)),
          scan(static_cast<uint8_t>(mp1 >> 24)),
          character(static_cast<USHORT>(mp2 & 0xFFFF)),
          vk(static_cast<USHORT>(mp2 >> 16)),
          repeat(static_cast<uint8_t>(mp1 >> 16)) {}
    bool Has(USHORT flag) const { return (flags & flag) != 0; }
    uint8_t CharByte() const { return static_cast<uint8_t>(character & 0xFF); }
    // Whether the message names a key at all (the route and the keymap aside).  A repeat
    // count of 0 is no keystroke: the raw values of a string button that another string
    // names as its follow-up come so, (0x000000FF, g) and then the count and the
    // follow-up, and pressing them would type control characters nobody asked for, or
    // hold a key with no key-up to come.
    bool NamesKey() const { return repeat != 0 && (Has(KC_CHAR) || Has(KC_VIRTUALKEY) || Has(KC_SCANCODE)); }
};

}  // namespace kf
