// key_symbols.h - the key that a WM_CHAR message names, for every display: which of its
// fields decides, a character byte through the code page, a virtual key through a
// fixed table.  Keysyms are the X11 ones, which xkbcommon shares value for value.
#pragma once

#include <cstdint>

namespace kf {

struct CodePage;     // platform/shared/code_page.h
struct CharMessage;  // platform/shared/char_message.h

// The keysym that types a character byte of the code page; ctrl is set for the control
// characters that are typed as Ctrl plus a key (0x01 is Ctrl+a).  0 (no symbol) for
// the byte 0 and for bytes that stand for no character.
struct CharacterKey {
    uint32_t keysym = 0;
    bool ctrl = false;
};
CharacterKey KeysymOfCharacter(const CodePage& page, uint8_t byte);

// The keysym of a virtual key (VK_ in platform/pm.h); 0 for the mouse buttons and
// codes without a key.
uint32_t KeysymOfVirtualKey(uint16_t vk);

// The key a message names, tried in this order: its character (KC_CHAR), else its
// virtual key (KC_VIRTUALKEY), else its scan code (KC_SCANCODE, set 1, which each
// display finds on its own keyboard).  The byte 0 is no character, and the message
// falls through.  Any other character decides, also when it has no key: a byte that
// stands for no character in the code page (0x81 in 1252) names none, and never falls
// back on the scan code, which would type another character (every byte from 0x80 up
// carries the blank's scan code): nothing is better than a wrong character.
struct MessageKey {
    enum class By : uint8_t { Nothing, Character, VirtualKey, ScanCode };
    By by = By::Nothing;
    uint32_t keysym = 0;  // Character (0: a byte that stands for no character), VirtualKey
    bool ctrl = false;    // Character: a control character, typed as Ctrl plus its key
    uint8_t scan = 0;     // ScanCode
};
MessageKey KeyOfMessage(const CharMessage& msg, const CodePage& page);

}  // namespace kf
