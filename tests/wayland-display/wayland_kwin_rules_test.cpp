// wayland_kwin_rules_test.cpp - the rules of the KWin path that need no compositor: which
// path the globals allow (and KEYFLICK_PATH forces), what the choice of display says
// then, and the strokes that a layout gives for each keysym.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <linux/input-event-codes.h>

#include <string>
#include <vector>

#include "platform/choice/display_choice.h"
#include "platform/wayland/wayland_kwin_keys.h"
#include "platform/wayland/wayland_path.h"

namespace kf::wayland {
namespace {

const std::vector<std::string> kSway = {"wl_compositor", "zwlr_layer_shell_v1", "zwlr_foreign_toplevel_manager_v1",
                                        "zwp_virtual_keyboard_manager_v1", "org_kde_kwin_server_decoration_manager"};
// What KWin offers every client, and what it adds for a granted one.
const std::vector<std::string> kKwinUngranted = {"wl_compositor", "zwlr_layer_shell_v1",
                                                 "org_kde_plasma_virtual_desktop_management",
                                                 "org_kde_kwin_server_decoration_manager"};
std::vector<std::string> Granted() {
    std::vector<std::string> g = kKwinUngranted;
    g.emplace_back("org_kde_plasma_window_management");
    g.emplace_back("org_kde_kwin_fake_input");
    return g;
}
const std::vector<std::string> kWeston = {"wl_compositor", "xdg_wm_base"};

TEST(WaylandPath, TheGlobalsChooseThePath) {
    struct Case {
        const char* name;
        std::vector<std::string> offered;
        const char* forced;
        Path path;
        std::vector<std::string> missing;
        bool grant_line;
        bool fatal;
    };
    const Case cases[] = {
        {"sway", kSway, nullptr, Path::Wlroots, {}, false, false},
        {"sway, empty variable", kSway, "", Path::Wlroots, {}, false, false},
        {"KWin granted", Granted(), nullptr, Path::Kwin, {}, false, false},
        {"KWin not granted",
         kKwinUngranted,
         nullptr,
         Path::None,
         {"org_kde_plasma_window_management", "org_kde_kwin_fake_input"},
         true,
         false},
        {"weston",
         kWeston,
         nullptr,
         Path::None,
         {"zwlr_layer_shell_v1", "zwlr_foreign_toplevel_manager_v1", "zwp_virtual_keyboard_manager_v1"},
         false,
         false},
        {"kwin forced on KWin", Granted(), "kwin", Path::Kwin, {}, false, false},
        {"kwin forced on sway",
         kSway,
         "kwin",
         Path::None,
         {"org_kde_plasma_window_management", "org_kde_kwin_fake_input"},
         false,
         true},
        {"kwin forced, not granted",
         kKwinUngranted,
         "kwin",
         Path::None,
         {"org_kde_plasma_window_management", "org_kde_kwin_fake_input"},
         true,
         true},
        {"wlroots forced on KWin",
         Granted(),
         "wlroots",
         Path::None,
         {"zwlr_foreign_toplevel_manager_v1", "zwp_virtual_keyboard_manager_v1"},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PathChoice got = ChoosePath(c.offered, c.forced, "/opt/kf/bin/keyflick");
        EXPECT_EQ(got.path, c.path);
        EXPECT_EQ(got.missing, c.missing);
        EXPECT_EQ(got.fatal, c.fatal);
        EXPECT_EQ(got.why.find("KWin gave this program (/opt/kf/bin/keyflick) no access") == 0, c.grant_line)
            << got.why;
    }
}

TEST(WaylandPath, AnUnknownPathIsRefusedByName) {
    const PathChoice got = ChoosePath(kSway, "portal-of-doom", "");
    EXPECT_EQ(got.path, Path::None);
    EXPECT_TRUE(got.fatal);
    EXPECT_EQ(got.why, "KEYFLICK_PATH=portal-of-doom: not a way of the pad's on Wayland (wlroots or kwin)");
}

TEST(WaylandPath, OnlyKwinsOwnGlobalsMarkKwin) {
    EXPECT_FALSE(IsKwin(kSway));  // sway offers KDE's decoration global too
    EXPECT_TRUE(IsKwin(kKwinUngranted));
    EXPECT_TRUE(IsKwin({"kde_output_device_v2"}));
}

// What the user reads at start-up on KWin without the grant, and with KEYFLICK_PATH.
TEST(WaylandPath, TheChoiceOfDisplaySaysHowToGrantIt) {
    const PathChoice ungranted = ChoosePath(kKwinUngranted, nullptr, "/usr/bin/keyflick");
    const auto probe_ungranted = [&] {
        return choice::Probe{true, ungranted.missing, "", ungranted.why, ungranted.fatal};
    };
    const choice::Choice c = choice::Choose(nullptr, "wayland-0", probe_ungranted);
    EXPECT_EQ(c.kind, choice::DisplayKind::X11);
    EXPECT_FALSE(c.fail);
    EXPECT_EQ(c.message,
              "keyflick: KWin gave this program (/usr/bin/keyflick) no access to other windows' keys: an installed "
              ".desktop entry must name this path in Exec and list org_kde_kwin_fake_input and "
              "org_kde_plasma_window_management in X-KDE-Wayland-Interfaces (see \"KDE Plasma\" in the manual); the "
              "pad carries on through XWayland (X11 clients only)");
    const PathChoice forced = ChoosePath(kSway, "kwin", "");
    const auto probe_forced = [&] { return choice::Probe{true, forced.missing, "", forced.why, forced.fatal}; };
    const choice::Choice f = choice::Choose(nullptr, "wayland-0", probe_forced);
    EXPECT_TRUE(f.fail);
    EXPECT_EQ(f.message,
              "keyflick: the Wayland compositor offers no org_kde_plasma_window_management and "
              "org_kde_kwin_fake_input, which the path that KEYFLICK_PATH names needs");
}

// A keymap's text as a compositor sends it, compiled from RMLVO names.
std::string KeymapText(const char* layouts) {
    xkb_context* ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names = {"evdev", "pc105", layouts, "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(ctx, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    std::string text;
    if (keymap) {
        char* s = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        text = s;
        free(s);
        xkb_keymap_unref(keymap);
    }
    xkb_context_unref(ctx);
    return text;
}

std::vector<uint32_t> Keys(const Stroke& s) {
    std::vector<uint32_t> keys(s.mods, s.mods + s.mod_count);
    keys.push_back(s.key);
    return keys;
}

TEST(LayoutKeys, EachKeysymIsTheKeyAndLevelOfTheGroupInUse) {
    const std::string text = KeymapText("us,de");
    ASSERT_FALSE(text.empty());
    LayoutKeys keys;
    ASSERT_TRUE(keys.Load(text.data(), text.size()));
    EXPECT_EQ(keys.GroupName(), "English (US)");
    EXPECT_EQ(keys.ControlKey(), uint32_t{KEY_LEFTCTRL});
    EXPECT_EQ(keys.AltKey(), uint32_t{KEY_LEFTALT});
    // AltGr: the key that sets the third level's modifier on its own (the keymap's <LVL3>)
    keys.SetGroup(1);
    Stroke level3;
    ASSERT_TRUE(keys.Find(XKB_KEY_ISO_Level3_Shift, &level3));
    ASSERT_EQ(level3.mod_count, 0);
    const uint32_t kLevel3 = level3.key;
    struct Case {
        uint32_t group;
        xkb_keysym_t keysym;
        std::vector<uint32_t> keys;  // empty: the group has no key for it
    };
    const Case cases[] = {
        {0, XKB_KEY_a, {KEY_A}},
        {0, XKB_KEY_A, {KEY_LEFTSHIFT, KEY_A}},
        {0, XKB_KEY_at, {KEY_LEFTSHIFT, KEY_2}},
        {0, XKB_KEY_z, {KEY_Z}},
        {0, XKB_KEY_F12, {KEY_F12}},
        {0, XKB_KEY_Return, {KEY_ENTER}},
        {0, XKB_KEY_Prior, {KEY_PAGEUP}},
        {0, XKB_KEY_eacute, {}},
        {0, XKB_KEY_ssharp, {}},
        // German: z and y change places, @ is AltGr+Q, ß has a key, é none
        {1, XKB_KEY_z, {KEY_Y}},
        {1, XKB_KEY_at, {kLevel3, KEY_Q}},
        {1, XKB_KEY_ssharp, {KEY_MINUS}},
        {1, XKB_KEY_EuroSign, {kLevel3, KEY_E}},  // not KEY_EURO, above what X11 clients read
        {1, XKB_KEY_eacute, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + " " + std::to_string(c.keysym));
        keys.SetGroup(c.group);
        Stroke s;
        const bool found = keys.Find(c.keysym, &s);
        EXPECT_EQ(found, !c.keys.empty());
        if (found) {
            EXPECT_EQ(Keys(s), c.keys);
        }
    }
    keys.SetGroup(1);
    EXPECT_EQ(keys.GroupName(), "German");
    keys.SetGroup(7);  // no such group: the first
    EXPECT_EQ(keys.GroupName(), "English (US)");
}

// A client without the keyboard focus is not told which group is in use: only a stroke
// that types the same keysym in every group is sure.
TEST(LayoutKeys, AStrokeIsSureOnlyWhereEveryGroupTypesItAlike) {
    const std::string text = KeymapText("us,de");
    LayoutKeys keys;
    ASSERT_TRUE(keys.Load(text.data(), text.size()));
    EXPECT_EQ(keys.Groups(), 2u);
    EXPECT_EQ(keys.GroupNames(), "English (US), German");
    struct Case {
        xkb_keysym_t keysym;
        bool same;
    };
    // a, F1 and Return alike; z (y on German), @ (Shift+2 is " there) and [ not
    const Case cases[] = {{XKB_KEY_a, true},  {XKB_KEY_F1, true},  {XKB_KEY_Return, true},      {XKB_KEY_A, true},
                          {XKB_KEY_z, false}, {XKB_KEY_at, false}, {XKB_KEY_bracketleft, false}};
    for (const Case& c : cases) {
        Stroke s;
        ASSERT_TRUE(keys.Find(c.keysym, &s)) << c.keysym;
        EXPECT_EQ(keys.SameInEveryGroup(s, c.keysym), c.same) << c.keysym;
    }
    const std::string one = KeymapText("us");
    ASSERT_TRUE(keys.Load(one.data(), one.size()));
    Stroke z;
    ASSERT_TRUE(keys.Find(XKB_KEY_z, &z));
    EXPECT_TRUE(keys.SameInEveryGroup(z, XKB_KEY_z));
}

TEST(LayoutKeys, AKeymapThatDoesNotCompileGivesNoKeys) {
    LayoutKeys keys;
    const char junk[] = "xkb_keymap { this is not a keymap";
    EXPECT_FALSE(keys.Load(junk, sizeof junk));
    Stroke s;
    EXPECT_FALSE(keys.Find(XKB_KEY_a, &s));
    EXPECT_EQ(keys.GroupName(), "");
    EXPECT_FALSE(keys.Load("", 0));
}

}  // namespace
}  // namespace kf::wayland
