/*
 * Works out which single key a WM_CHAR message stands for, as a keysym or a raw scan code.
 * KeyOfMessage picks the deciding field and hands a character byte to KeysymOfCharacter, which
 * tries the control characters before the code page, or a virtual key to KeysymOfVirtualKey. The
 * tables are constant and nothing is kept between calls.
 */
#include "platform/shared/key_symbols.h"

#include "platform/pm.h"
#include "platform/shared/char_message.h"
#include "platform/shared/code_page.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace kf {

namespace {

struct VirtualKeySym {
    USHORT vk;        // VK_ code of the message
    uint32_t keysym;  // the key it stands for
};

const VirtualKeySym virtual_keys[] = {
    // virtual key    keysym
    {VK_BREAK, XKB_KEY_Break},
    {VK_BACKSPACE, XKB_KEY_BackSpace},
    {VK_TAB, XKB_KEY_Tab},
    {VK_BACKTAB, XKB_KEY_ISO_Left_Tab},
    {VK_NEWLINE, XKB_KEY_Return},
    {VK_SHIFT, XKB_KEY_Shift_L},
    {VK_CTRL, XKB_KEY_Control_L},
    {VK_ALT, XKB_KEY_Alt_L},
    {VK_ALTGRAF, XKB_KEY_ISO_Level3_Shift},
    {VK_PAUSE, XKB_KEY_Pause},
    {VK_CAPSLOCK, XKB_KEY_Caps_Lock},
    {VK_ESC, XKB_KEY_Escape},
    {VK_SPACE, XKB_KEY_space},
    {VK_PAGEUP, XKB_KEY_Prior},
    {VK_PAGEDOWN, XKB_KEY_Next},
    {VK_END, XKB_KEY_End},
    {VK_HOME, XKB_KEY_Home},
    {VK_LEFT, XKB_KEY_Left},
    {VK_UP, XKB_KEY_Up},
    {VK_RIGHT, XKB_KEY_Right},
    {VK_DOWN, XKB_KEY_Down},
    {VK_PRINTSCRN, XKB_KEY_Print},
    {VK_INSERT, XKB_KEY_Insert},
    {VK_DELETE, XKB_KEY_Delete},
    {VK_SCRLLOCK, XKB_KEY_Scroll_Lock},
    {VK_NUMLOCK, XKB_KEY_Num_Lock},
    {VK_ENTER, XKB_KEY_Return},  // the pad's Enter is the main Enter key (scan code 0x1C)
    {VK_SYSRQ, XKB_KEY_Sys_Req},
    {VK_F1, XKB_KEY_F1},
    {VK_F2, XKB_KEY_F2},
    {VK_F3, XKB_KEY_F3},
    {VK_F4, XKB_KEY_F4},
    {VK_F5, XKB_KEY_F5},
    {VK_F6, XKB_KEY_F6},
    {VK_F7, XKB_KEY_F7},
    {VK_F8, XKB_KEY_F8},
    {VK_F9, XKB_KEY_F9},
    {VK_F10, XKB_KEY_F10},
    {VK_F11, XKB_KEY_F11},
    {VK_F12, XKB_KEY_F12},
};

struct ControlKeySym {
    uint8_t byte;     // control character
    uint32_t keysym;  // the key that types it
};

const ControlKeySym control_keys[] = {
    // byte  keysym
    {0x08, XKB_KEY_BackSpace}, {0x09, XKB_KEY_Tab},    {0x0A, XKB_KEY_Return},
    {0x0D, XKB_KEY_Return},    {0x1B, XKB_KEY_Escape}, {0x7F, XKB_KEY_Delete},
};

uint32_t KeysymOfCodePoint(char32_t cp) {
    // U+00E9 comes back as 0xE9 itself, while U+20AC becomes 0x010020AC.
    if ((cp >= 0x20 && cp < 0x7F) || (cp >= 0xA0 && cp <= 0xFF)) return cp;  // Latin-1 keysyms
    return 0x01000000 | cp;                                                  // Unicode keysyms
}

}  // namespace

CharacterKey KeysymOfCharacter(const CodePage& page, uint8_t byte) {
    // This table has to be searched first: 0x08, 0x09, 0x0A and 0x0D also lie in the letter range
    // below, where 0x0D would come out as Ctrl+m instead of Return.
    for (const ControlKeySym& key : control_keys)
        if (key.byte == byte) return {key.keysym, false};
    // Relies on the keysyms a to z being consecutive: 0x03 gives XKB_KEY_a + 2, so Ctrl+c.
    if (byte >= 0x01 && byte <= 0x1A) return {static_cast<uint32_t>(XKB_KEY_a + byte - 1), true};
    if (byte >= 0x1C && byte <= 0x1F) {
        // Indexed by the distance from 0x1C, so the order counts: 0x1D takes entry 1, the right
        // bracket.
        static const uint32_t ctrl_punct[] = {XKB_KEY_backslash, XKB_KEY_bracketright, XKB_KEY_asciicircum,
                                              XKB_KEY_underscore};
        return {ctrl_punct[byte - 0x1C], true};
    }
    const char32_t cp = CodePointOf(page, byte);
    // Without this return, KeysymOfCodePoint would turn 0 into 0x01000000, which callers could not
    // tell from a real keysym.
    if (cp == 0) return {};
    return {KeysymOfCodePoint(cp), false};
}

uint32_t KeysymOfVirtualKey(uint16_t vk) {
    for (const VirtualKeySym& key : virtual_keys)
        if (key.vk == vk) return key.keysym;
    return 0;
}

MessageKey KeyOfMessage(const CharMessage& msg, const CodePage& page) {
    MessageKey key;
    if (msg.Has(KC_CHAR) && msg.CharByte() != 0) {
        const CharacterKey ck = KeysymOfCharacter(page, msg.CharByte());
        key.by = MessageKey::By::Character;
        key.keysym = ck.keysym;
        key.ctrl = ck.ctrl;
        return key;
    }
    if (msg.Has(KC_VIRTUALKEY)) {
        // A virtual key with no table entry falls through to the scan code, unlike a character
        // without a keysym, which has already returned above with keysym 0.
        if (const uint32_t ks = KeysymOfVirtualKey(msg.vk)) {
            key.by = MessageKey::By::VirtualKey;
            key.keysym = ks;
            return key;
        }
    }
    if (msg.Has(KC_SCANCODE)) {
        key.by = MessageKey::By::ScanCode;
        key.scan = msg.scan;
    }
    return key;
}

}  // namespace kf
