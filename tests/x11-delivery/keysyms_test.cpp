// keysyms_test.cpp - the delivery's tables that need no display: the keysyms of
// characters, virtual keys and scan codes that the pad's messages name.  (The code
// pages themselves: tests/shared.)
#include <gtest/gtest.h>

#include "model/pad_model.h"
#include "platform/shared/code_page.h"
#include "platform/x11/x11_keymap.h"
#include "tests/x11-delivery/x11_fixture.h"

#include <X11/keysym.h>

namespace kf::test {
namespace {

using kf::FindCodePage;

TEST(Keysyms, OfCharacters) {
    struct Case {
        const char* page;
        uint8_t byte;
        KeySym keysym;
        bool ctrl;
    };
    const Case cases[] = {
        {"850", 'a', XK_a, false},        {"850", 'Z', XK_Z, false},          {"850", ' ', XK_space, false},
        {"850", '`', XK_grave, false},    {"850", '\\', XK_backslash, false}, {"850", '~', XK_asciitilde, false},
        {"850", 0x0D, XK_Return, false},  {"850", 0x09, XK_Tab, false},       {"850", 0x08, XK_BackSpace, false},
        {"850", 0x1B, XK_Escape, false},  {"850", 0x03, XK_c, true},          {"850", 0x1A, XK_z, true},
        {"850", 0x00, NoSymbol, false},   {"850", 0x82, XK_eacute, false},    {"850", 0xE1, XK_ssharp, false},
        {"850", 0xB0, 0x01002591, false},                                     // ░ by its Unicode keysym
        {"437", 0xE1, XK_ssharp, false},  {"1252", 0x80, 0x010020AC, false},  // €
        {"1252", 0x81, NoSymbol, false},  {"8859-1", 0x85, NoSymbol, false},
    };
    for (const Case& c : cases) {
        const x11::CharacterKey key = x11::KeysymOfCharacter(*FindCodePage(c.page), c.byte);
        EXPECT_EQ(key.keysym, c.keysym) << c.page << " byte " << int{c.byte};
        EXPECT_EQ(key.ctrl, c.ctrl) << c.page << " byte " << int{c.byte};
    }
}

TEST(Keysyms, EveryBuiltinButtonAndEveryScanCodeOfTheStrings) {
    SetDefaultButtons();
    for (int n = 1; n <= 20; ++n) {
        const uint16_t vk = static_cast<uint16_t>(btable[n].mp2d >> 16);
        EXPECT_NE(x11::KeysymOfVirtualKey(vk), static_cast<KeySym>(NoSymbol)) << "button " << n;
    }
    EXPECT_EQ(x11::KeysymOfVirtualKey(VK_BUTTON1), static_cast<KeySym>(NoSymbol));
    // Every scan code that a string character can carry names a key.
    for (int c = 0; c < 256; ++c) EXPECT_NE(x11::XkbNameOfScanCode(scancodes[c]), nullptr) << "character " << c;
    EXPECT_STREQ(x11::XkbNameOfScanCode(0x1E), "AC01");
    EXPECT_STREQ(x11::XkbNameOfScanCode(0x39), "SPCE");
    EXPECT_STREQ(x11::XkbNameOfScanCode(0x2B), "BKSL");
    EXPECT_EQ(x11::XkbNameOfScanCode(0x00), nullptr);
}

}  // namespace
}  // namespace kf::test
