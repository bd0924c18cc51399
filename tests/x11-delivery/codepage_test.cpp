// The tables of the delivery module that need no display: the code pages (checked
// against the C library's iconv), their names, and the keysyms of characters,
// virtual keys and scan codes that the pad's messages name.
#include <gtest/gtest.h>  // before Xlib, whose macros (None, Bool) it would meet otherwise

#include "model/pad_model.h"
#include "platform/shared/char_message.h"
#include "platform/shared/code_page.h"
#include "platform/shared/key_symbols.h"
#include "platform/x11/x11_keymap.h"
#include "tests/x11-delivery/x11_fixture.h"

#include <X11/keysym.h>

namespace kf::test {
namespace {

using kf::CodePage;
using kf::FindCodePage;

// The code point of a byte by iconv: 0 where iconv has no character for it.
char32_t IconvCodePoint(const char* iconv_name, uint8_t byte) {
    const std::string utf8 = Utf8Of(iconv_name, std::string(1, static_cast<char>(byte)));
    if (utf8.empty()) return 0;
    const auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<uint8_t>(utf8[i]) & 0x3F); };
    const uint8_t lead = static_cast<uint8_t>(utf8[0]);
    if (lead < 0x80) return lead;
    if (lead < 0xE0) return (lead & 0x1F) << 6 | b(1);
    return (lead & 0x0F) << 12 | b(1) << 6 | b(2);
}

TEST(CodePages, AgreeWithIconvOnEveryUpperByte) {
    struct Case {
        const char* name;   // ours
        const char* iconv;  // the C library's
        bool c1_controls;   // 0x80..0x9F are control codes there, no characters
    };
    const Case cases[] = {{"437", "IBM437", false},      {"850", "IBM850", false},
                          {"1252", "CP1252", false},     {"8859-1", "ISO-8859-1", true},
                          {"8859-15", "ISO-8859-15", true}};
    for (const Case& c : cases) {
        const CodePage* page = FindCodePage(c.name);
        ASSERT_NE(page, nullptr) << c.name;
        EXPECT_STREQ(page->name, c.name);
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char32_t expected = c.c1_controls && byte < 0xA0 ? 0 : IconvCodePoint(c.iconv, byte);
            EXPECT_EQ(kf::CodePointOf(*page, static_cast<uint8_t>(byte)), expected)
                << c.name << " byte 0x" << std::hex << byte;
        }
        EXPECT_EQ(kf::CodePointOf(*page, 'A'), U'A') << "the lower half is ASCII";
    }
}

TEST(CodePages, FoundByTheNamesUsersWrite) {
    struct Case {
        const char* written;
        const char* canonical;  // null: no such code page
    };
    const Case cases[] = {
        {"850", "850"},          {"cp850", "850"},         {"IBM850", "850"},     {"CP437", "437"},
        {"windows-1252", "1252"}, {"1252", "1252"},        {"ISO-8859-1", "8859-1"}, {"latin1", "8859-1"},
        {"iso_8859-15", "8859-15"}, {"Latin9", "8859-15"}, {"8859-15", "8859-15"},
        {"866", nullptr},        {"utf-8", nullptr},       {"", nullptr},         {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const CodePage* page = FindCodePage(c.written);
        if (c.canonical) {
            ASSERT_NE(page, nullptr) << c.written;
            EXPECT_STREQ(page->name, c.canonical) << c.written;
        } else {
            EXPECT_EQ(page, nullptr) << (c.written ? c.written : "null");
        }
    }
    EXPECT_STREQ(kf::DefaultCodePage().name, "850");
}

TEST(Keysyms, OfCharacters) {
    struct Case {
        const char* page;
        uint8_t byte;
        KeySym keysym;
        bool ctrl;
    };
    const Case cases[] = {
        {"850", 'a', XK_a, false},          {"850", 'Z', XK_Z, false},
        {"850", ' ', XK_space, false},       {"850", '`', XK_grave, false},
        {"850", '\\', XK_backslash, false},  {"850", '~', XK_asciitilde, false},
        {"850", 0x0D, XK_Return, false},     {"850", 0x09, XK_Tab, false},
        {"850", 0x08, XK_BackSpace, false},  {"850", 0x1B, XK_Escape, false},
        {"850", 0x03, XK_c, true},           {"850", 0x1A, XK_z, true},
        {"850", 0x00, NoSymbol, false},      {"850", 0x82, XK_eacute, false},
        {"850", 0xE1, XK_ssharp, false},     {"850", 0xB0, 0x01002591, false},  // ░ by its Unicode keysym
        {"437", 0xE1, XK_ssharp, false},     {"1252", 0x80, 0x010020AC, false}, // €
        {"1252", 0x81, NoSymbol, false},     {"8859-1", 0x85, NoSymbol, false},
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

// Which field of a character message names its key, for every display alike: the
// character, else the virtual key, else the scan code; a character that the code page
// has no key for names none rather than falling back on the scan code.
TEST(Keysyms, TheKeyOfAMessageIsItsCharacterElseItsVirtualKeyElseItsScanCode) {
    const CodePage& cp850 = *FindCodePage("850");
    const CodePage& cp1252 = *FindCodePage("1252");
    const auto message = [](USHORT flags, uint8_t scan, uint8_t ch, USHORT vk) {
        return CharMessage(static_cast<uint32_t>(flags) | 1u << 16 | static_cast<uint32_t>(scan) << 24,
                           static_cast<uint32_t>(ch) | static_cast<uint32_t>(vk) << 16);
    };
    using By = MessageKey::By;
    struct Case {
        const char* what;
        CharMessage msg;
        const CodePage* page;
        By by;
        uint32_t keysym;
        uint8_t scan;
    };
    const Case cases[] = {
        {"a character", message(KC_CHAR | KC_SCANCODE, 0x1E, 'a', 0), &cp850, By::Character, XK_a, 0},
        {"a character over a virtual key", message(KC_CHAR | KC_VIRTUALKEY, 0, 'b', VK_F1), &cp850, By::Character,
         XK_b, 0},
        {"the byte 0 falls through", message(KC_CHAR | KC_VIRTUALKEY, 0, 0, VK_F1), &cp850, By::VirtualKey, XK_F1, 0},
        {"a virtual key", message(KC_VIRTUALKEY, 0, 0, VK_ESC), &cp850, By::VirtualKey, XK_Escape, 0},
        {"a virtual key without a key", message(KC_VIRTUALKEY | KC_SCANCODE, 0x39, 0, VK_BUTTON1), &cp850,
         By::ScanCode, 0, 0x39},
        {"a scan code", message(KC_SCANCODE, 0x2B, 0, 0), &cp850, By::ScanCode, 0, 0x2B},
        {"a byte of no character", message(KC_CHAR | KC_SCANCODE, 0x39, 0x81, 0), &cp1252, By::Character, 0, 0},
        {"no field", message(0, 0x1E, 'a', VK_F1), &cp850, By::Nothing, 0, 0},
    };
    for (const Case& c : cases) {
        const MessageKey key = KeyOfMessage(c.msg, *c.page);
        EXPECT_EQ(key.by, c.by) << c.what;
        EXPECT_EQ(key.keysym, c.keysym) << c.what;
        if (c.by == By::ScanCode) {
            EXPECT_EQ(key.scan, c.scan) << c.what;
        }
    }
}

// A display's code-page setting: none is 850 in silence, a known name its page, an
// unknown one 850 with a line that names the setting and the value.
TEST(CodePages, ASettingOfNoCodePageIsSaidAndTheDefaultHolds) {
    struct Case {
        const char* name;
        const char* page;
        bool said;
    };
    const Case cases[] = {
        {nullptr, "850", false}, {"", "850", false}, {"1252", "1252", false}, {"8859-15", "8859-15", false},
        {"klingon", "850", true}, {"85O", "850", true},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const CodePage& page = CodePageOfSetting("KEYFLICK_CODE_PAGE", c.name);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(&page, FindCodePage(c.page)) << (c.name ? c.name : "(null)");
        if (c.said) {
            EXPECT_EQ(err, std::string("keyflick: KEYFLICK_CODE_PAGE: no code page \"") + c.name + "\"; using 850\n");
        } else {
            EXPECT_EQ(err, "") << (c.name ? c.name : "(null)");
        }
    }
}

}  // namespace
}  // namespace kf::test
