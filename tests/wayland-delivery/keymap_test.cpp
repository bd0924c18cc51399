// The pad's own keymap: what it holds, how it takes new keysyms, and that xkbcommon
// reads every keymap that it makes.
#include "model/pad_model.h"
#include "platform/shared/code_page.h"
#include "platform/shared/key_symbols.h"
#include "platform/wayland/wayland_keymap.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <set>
#include <vector>

namespace kf::wayland {
namespace {

// The keysym at the keycode of a compiled keymap, to check the text against itself.
uint32_t KeysymAt(const std::string& text, uint32_t keycode) {
    xkb_context* ctx = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
    xkb_keymap* km =
        xkb_keymap_new_from_string(ctx, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    uint32_t ks = 0;
    if (km) {
        const xkb_keysym_t* syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(km, keycode, 0, 0, &syms) == 1) ks = syms[0];
        EXPECT_EQ(xkb_keymap_num_levels_for_key(km, keycode, 0), keycode ? 1u : 0u);
        xkb_keymap_unref(km);
    }
    xkb_context_unref(ctx);
    return ks;
}

TEST(PadKeymap, HoldsTheBuiltinKeysAndAsciiFromTheStart) {
    SetDefaultButtons();
    PadKeymap keymap;
    ASSERT_TRUE(keymap.Valid());
    for (int n = 1; n <= 20; ++n) {
        const uint32_t ks = KeysymOfVirtualKey(static_cast<uint16_t>(btable[n].mp2d >> 16));
        ASSERT_NE(ks, 0u) << "button " << n;
        const uint32_t kc = keymap.Find(ks);
        EXPECT_NE(kc, 0u) << "button " << n;
        EXPECT_EQ(KeysymAt(keymap.Text(), kc), ks) << "button " << n;
    }
    for (uint32_t c = 0x20; c < 0x7F; ++c) EXPECT_EQ(KeysymAt(keymap.Text(), keymap.Find(c)), c) << c;
    EXPECT_NE(keymap.Masks().shift, 0u);
    EXPECT_NE(keymap.Masks().ctrl, 0u);
    EXPECT_NE(keymap.Masks().alt, 0u);
}

TEST(PadKeymap, NewKeysymsTakeFreeKeycodesThenTheLeastRecentlyUsed) {
    PadKeymap keymap;
    const std::vector<uint32_t> accented = {0xE9, 0xDF, 0xC5, 0xF1, 0x010020AC};  // é ß Å ñ €
    EXPECT_TRUE(keymap.Place(accented));
    EXPECT_FALSE(keymap.Place(accented)) << "nothing new: no upload";
    for (uint32_t ks : accented) EXPECT_EQ(KeysymAt(keymap.Text(), keymap.Find(ks)), ks);
    // Fill every keycode with Unicode keysyms, a burst at a time; the burst's own keysyms
    // are never displaced, and no keycode goes beyond 255.
    std::set<uint32_t> keycodes;
    uint32_t next = 0x01000400;  // Cyrillic and on
    for (int burst = 0; burst < 10; ++burst) {
        std::vector<uint32_t> wanted;
        for (int i = 0; i < 76; ++i) wanted.push_back(next++);
        keymap.Use('a');  // used now: stays
        EXPECT_TRUE(keymap.Place(wanted));
        ASSERT_TRUE(keymap.Valid());
        for (uint32_t ks : wanted) {
            const uint32_t kc = keymap.Find(ks);
            ASSERT_GE(kc, kFirstKeycode);
            ASSERT_LE(kc, kLastKeycode);
            keycodes.insert(kc);
        }
        EXPECT_NE(keymap.Find('a'), 0u) << "burst " << burst;
        EXPECT_LE(keymap.Size(), kKeycodes);
    }
    EXPECT_EQ(KeysymAt(keymap.Text(), keymap.Find(next - 1)), next - 1);
    EXPECT_EQ(keymap.Find(0xE9), 0u) << "the least recently used went first";
}

// The first keymap holds every character of the code page, so that text never changes
// it; a key outside it takes the keycode of a character of the upper half, never one
// of a built-in key or of ASCII.
TEST(PadKeymap, TheFirstKeymapHoldsTheCodePage) {
    SetDefaultButtons();
    for (const char* name : {"437", "850", "1252", "8859-1", "8859-15"}) {
        const CodePage& page = *FindCodePage(name);
        PadKeymap keymap(&page);
        ASSERT_TRUE(keymap.Valid()) << name;
        for (int b = 1; b < 256; ++b) {
            const uint32_t ks = KeysymOfCharacter(page, static_cast<uint8_t>(b)).keysym;
            if (ks) {
                EXPECT_NE(keymap.Find(ks), 0u) << name << " byte " << b;
            }
        }
        std::vector<uint32_t> extra;
        for (uint32_t ks = XKB_KEY_KP_Home; ks <= XKB_KEY_KP_Delete; ++ks) extra.push_back(ks);
        for (uint32_t ks : extra) keymap.Place({ks});
        for (uint32_t ks : extra) EXPECT_NE(keymap.Find(ks), 0u) << name;
        for (uint32_t c = 0x20; c < 0x7F; ++c) EXPECT_NE(keymap.Find(c), 0u) << name << " " << c;
        for (int n = 1; n <= 20; ++n)
            EXPECT_NE(keymap.Find(KeysymOfVirtualKey(static_cast<uint16_t>(btable[n].mp2d >> 16))), 0u) << name;
    }
}

TEST(PadKeymap, EveryCharacterOfEveryCodePageHasANamedKeysym) {
    for (const char* name : {"437", "850", "1252", "8859-1", "8859-15"}) {
        const CodePage& page = *FindCodePage(name);
        for (int b = 1; b < 256; ++b) {
            const uint32_t ks = KeysymOfCharacter(page, static_cast<uint8_t>(b)).keysym;
            if (ks) {
                EXPECT_TRUE(HasKeysymName(ks)) << name << " byte " << b;
            }
        }
    }
    EXPECT_FALSE(HasKeysymName(0));
}

TEST(ScanCodes, EveryScanCodeOfTheStringsNamesAKeysym) {
    for (int c = 1; c < 256; ++c) EXPECT_NE(KeysymOfScanCode(scancodes[c], false), 0u) << "character " << c;
    EXPECT_EQ(KeysymOfScanCode(0x1E, false), static_cast<uint32_t>('a'));
    EXPECT_EQ(KeysymOfScanCode(0x1E, true), static_cast<uint32_t>('A'));
    EXPECT_EQ(KeysymOfScanCode(0x3B, false), static_cast<uint32_t>(XKB_KEY_F1));
    EXPECT_EQ(KeysymOfScanCode(0x00, false), 0u);
}

}  // namespace
}  // namespace kf::wayland
