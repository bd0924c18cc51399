// gnome_layout_test.cpp - which key the GNOME path presses for a character, in the
// compositor's keymap that the pad cannot change: a character that the layout lacks is
// found on no key, and with two layouts only keys that are the same in both are taken
// (the server does not say which layout is in use, and a key of the other would type
// another character).
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gnome/gnome_eis.h"

namespace kf::gnome {
namespace {

constexpr uint32_t kKeyY = 21, kKeyZ = 44, kKey1 = 2, kKeyA = 30, kLeftShift = 42, kEsc = 1, kF1 = 59;

// The keymap text of a layout list, as a compositor would hand it out.
std::string KeymapText(const char* layouts) {
    xkb_context* ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", layouts, "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(ctx, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    std::string text;
    if (keymap != nullptr) {
        char* s = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        text = s;
        free(s);
    }
    xkb_keymap_unref(keymap);
    xkb_context_unref(ctx);
    return text;
}

struct Found {
    bool found;
    bool ambiguous;
    uint32_t code;
    bool shifted;
};

Found Look(EisKeyboard& kb, uint32_t keysym) {
    Stroke s;
    bool ambiguous = false;
    const bool found = kb.Find(keysym, &s, &ambiguous);
    return {found, ambiguous, s.code, s.mods.size() == 1 && s.mods[0] == kLeftShift};
}

TEST(GnomeLayout, OneLayout) {
    const std::string us = KeymapText("us");
    if (us.empty()) GTEST_SKIP() << "no xkeyboard-config data";
    EisKeyboard kb;
    ASSERT_TRUE(kb.UseKeymap(us));
    struct Case {
        const char* name;
        uint32_t keysym;
        Found want;
    };
    const Case cases[] = {
        {"y", XKB_KEY_y, {true, false, kKeyY, false}},
        {"Y with Shift", XKB_KEY_Y, {true, false, kKeyY, true}},
        {"exclam with Shift", XKB_KEY_exclam, {true, false, kKey1, true}},
        {"Escape", XKB_KEY_Escape, {true, false, kEsc, false}},
        {"F1", XKB_KEY_F1, {true, false, kF1, false}},
        {"e acute: no key", XKB_KEY_eacute, {false, false, 0, false}},
        {"sharp s: no key", XKB_KEY_ssharp, {false, false, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Found got = Look(kb, c.keysym);
        EXPECT_EQ(got.found, c.want.found);
        EXPECT_EQ(got.ambiguous, c.want.ambiguous);
        if (c.want.found) {
            EXPECT_EQ(got.code, c.want.code);
            EXPECT_EQ(got.shifted, c.want.shifted);
        }
    }
}

TEST(GnomeLayout, TwoLayoutsTakeOnlyKeysTheyShare) {
    const std::string us_de = KeymapText("us,de");
    if (us_de.empty()) GTEST_SKIP() << "no xkeyboard-config data";
    EisKeyboard kb;
    ASSERT_TRUE(kb.UseKeymap(us_de));
    ASSERT_EQ(kb.Layouts(), 2);
    struct Case {
        const char* name;
        uint32_t keysym;
        bool found;
        bool ambiguous;
        uint32_t code;
    };
    const Case cases[] = {
        {"y: y in us, z in de", XKB_KEY_y, false, true, 0},
        {"z: z in us, y in de", XKB_KEY_z, false, true, 0},
        {"a: the same key in both", XKB_KEY_a, true, false, kKeyA},
        {"1: the same key in both", XKB_KEY_1, true, false, kKey1},
        {"sharp s: in de only", XKB_KEY_ssharp, false, true, 0},
        {"Escape: the same in both", XKB_KEY_Escape, true, false, kEsc},
        {"e acute: in neither", XKB_KEY_eacute, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Found got = Look(kb, c.keysym);
        EXPECT_EQ(got.found, c.found);
        EXPECT_EQ(got.ambiguous, c.ambiguous);
        if (c.found) {
            EXPECT_EQ(got.code, c.code);
        }
    }
    EXPECT_NE(Look(kb, XKB_KEY_y).code, kKeyZ);
}

TEST(GnomeLayout, AKeymapThatDoesNotCompileFindsNothing) {
    EisKeyboard kb;
    EXPECT_FALSE(kb.UseKeymap("xkb_keymap { garbage"));
    EXPECT_FALSE(Look(kb, XKB_KEY_a).found);
}

}  // namespace
}  // namespace kf::gnome
