// display_choice_test.cpp - which display keyflick runs on: the environment's values
// and what a look at the compositor found, in; the choice and its one line, out.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/choice/display_choice.h"

namespace kf {
namespace {

using choice::Choice;
using choice::Choose;
using choice::DisplayKind;
using choice::Probe;

// A probe that counts its calls.
struct FakeProbe {
    // Handed back unchanged on each call, so one probe can serve several calls of Choose.
    Probe answer;
    int calls = 0;
    std::function<Probe()> Fn() {
        // The function holds a pointer to this object and not a copy, so the count reaches the
        // test; the FakeProbe must outlive the function.
        return [this] {
            ++calls;
            return answer;
        };
    }
};

// A null value and an empty one count alike as unset. The probe would report a usable compositor,
// so an X11 result together with zero calls shows that it was not consulted.
TEST(DisplayChoice, WithoutWaylandDisplayItIsX11AndNothingIsAsked) {
    FakeProbe probe{Probe{true, {}, ""}};
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        Choice c = Choose(nullptr, value, probe.Fn());
        EXPECT_EQ(c.kind, DisplayKind::X11);
        EXPECT_EQ(c.message, "");
        EXPECT_FALSE(c.fail);
    }
    EXPECT_EQ(probe.calls, 0);
}

// An empty list of lacking globals means that the compositor offers what the pad needs.
TEST(DisplayChoice, ACompositorWithEveryGlobalIsWayland) {
    FakeProbe probe{Probe{true, {}, ""}};
    Choice c = Choose(nullptr, "wayland-1", probe.Fn());
    EXPECT_EQ(c.kind, DisplayKind::Wayland);
    EXPECT_EQ(c.message, "");
    EXPECT_FALSE(c.fail);
}

// Without a forced display, lacking globals are no failure: the choice falls back to X11 and the
// message tells the user why. Two names are joined with "and", in the order the probe gave them.
TEST(DisplayChoice, ACompositorThatLacksGlobalsNamesThemAndCarriesOnThroughXWayland) {
    FakeProbe probe{Probe{true, {"zwlr_foreign_toplevel_manager_v1", "zwp_virtual_keyboard_manager_v1"}, ""}};
    Choice c = Choose(nullptr, "wayland-0", probe.Fn());
    EXPECT_EQ(c.kind, DisplayKind::X11);
    EXPECT_FALSE(c.fail);
    EXPECT_EQ(c.message,
              "keyflick: the Wayland compositor offers no zwlr_foreign_toplevel_manager_v1 and "
              "zwp_virtual_keyboard_manager_v1; the pad carries on through XWayland (X11 clients only)");
}

// The variable is set but nothing answers. That is no reason to trouble the user, so the message
// stays empty, unlike the case of lacking globals.
TEST(DisplayChoice, AStaleWaylandDisplayIsX11Silently) {
    FakeProbe probe{Probe{false, {}, ""}};
    Choice c = Choose(nullptr, "wayland-9", probe.Fn());
    EXPECT_EQ(c.kind, DisplayKind::X11);
    EXPECT_EQ(c.message, "");
    EXPECT_FALSE(c.fail);
}

// WAYLAND_DISPLAY is set and the probe would succeed, so only the first argument can have led to
// X11.
TEST(DisplayChoice, X11ForcedAsksNothing) {
    FakeProbe probe{Probe{true, {}, ""}};
    Choice c = Choose("x11", "wayland-0", probe.Fn());
    EXPECT_EQ(c.kind, DisplayKind::X11);
    EXPECT_FALSE(c.fail);
    EXPECT_EQ(probe.calls, 0);
}

// Forcing Wayland turns each fallback into a failure. With no display name given, the message
// names "wayland-0". The last part shows that an unset name is no obstacle when the compositor
// answers and lacks nothing.
TEST(DisplayChoice, WaylandForcedFailsInOneLineWhenItCannotRun) {
    FakeProbe none{Probe{false, {}, ""}};
    Choice c = Choose("wayland", nullptr, none.Fn());
    EXPECT_TRUE(c.fail);
    EXPECT_EQ(c.message, "keyflick: KEYFLICK_DISPLAY=wayland, but no Wayland compositor answers on \"wayland-0\"");
    FakeProbe lacking{Probe{true, {"zwlr_layer_shell_v1"}, ""}};
    c = Choose("wayland", "wayland-1", lacking.Fn());
    EXPECT_TRUE(c.fail);
    EXPECT_EQ(c.message,
              "keyflick: KEYFLICK_DISPLAY=wayland, but the Wayland compositor offers no zwlr_layer_shell_v1, which "
              "the pad needs there");
    FakeProbe all{Probe{true, {}, ""}};
    c = Choose("wayland", nullptr, all.Fn());
    EXPECT_EQ(c.kind, DisplayKind::Wayland);
    EXPECT_FALSE(c.fail);
}

// The value is checked before the probe is called, so a misspelled one fails without touching the
// compositor.
TEST(DisplayChoice, AnUnknownValueFailsInOneLine) {
    FakeProbe probe{Probe{true, {}, ""}};
    Choice c = Choose("X11", "wayland-0", probe.Fn());  // the values are lower case
    EXPECT_TRUE(c.fail);
    EXPECT_EQ(c.message, "keyflick: KEYFLICK_DISPLAY=X11: not a display of keyflick (x11 or wayland)");
    EXPECT_EQ(probe.calls, 0);
}

// The compositor answers here, but the display's shared object does not load. One probe serves
// both halves: unforced, the reason goes into the fallback message; forced, the same reason goes
// into the failure. The count of 2 shows that each Choose asks again and keeps no earlier answer.
TEST(DisplayChoice, AWaylandDisplayThatCannotBeLoadedSaysWhyThenX11UnlessForced) {
    Probe unloadable;
    unloadable.connected = true;
    unloadable.unloadable = "/usr/lib/keyflick/keyflick-wayland.so: cannot open shared object file";
    FakeProbe probe{unloadable};
    Choice c = Choose(nullptr, "wayland-0", probe.Fn());
    EXPECT_EQ(c.kind, DisplayKind::X11);
    EXPECT_FALSE(c.fail);
    EXPECT_EQ(c.message,
              "keyflick: the Wayland display cannot be loaded: /usr/lib/keyflick/keyflick-wayland.so: cannot open "
              "shared object file; the pad carries on through XWayland (X11 clients only)");
    c = Choose("wayland", "wayland-0", probe.Fn());
    EXPECT_TRUE(c.fail);
    EXPECT_EQ(c.message,
              "keyflick: KEYFLICK_DISPLAY=wayland, but the Wayland display cannot be loaded: "
              "/usr/lib/keyflick/keyflick-wayland.so: cannot open shared object file");
    EXPECT_EQ(probe.calls, 2);
}

}  // namespace
}  // namespace kf
