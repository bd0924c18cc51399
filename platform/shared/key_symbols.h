// key_symbols.h - the keysym that a WM_CHAR message names, for every display: a
// character byte through the code page, or a virtual key through a fixed table.
// Keysyms are the X11 ones, which xkbcommon shares value for value.
#pragma once

#include <cstdint>

namespace kf {

struct CodePage;  // platform/shared/code_page.h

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

}  // namespace kf
