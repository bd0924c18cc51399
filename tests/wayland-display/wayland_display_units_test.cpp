// wayland_display_units_test.cpp - the Wayland display's rules that need no compositor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/choice/display_choice.h"
#include "platform/shared/code_page.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_menu.h"
#include "platform/wayland/wayland_pointer.h"
#include "platform/wayland/wayland_windows.h"

namespace kf {
namespace {

using choice::Choice;
using choice::Choose;
using choice::DisplayKind;
using choice::Probe;

const std::vector<std::string> kAllThree = {"zwlr_layer_shell_v1", "zwlr_foreign_toplevel_manager_v1",
                                            "zwp_virtual_keyboard_manager_v1"};

// A probe that counts its calls.
struct FakeProbe {
    Probe answer;
    int calls = 0;
    std::function<Probe()> Fn() {
        return [this] {
            ++calls;
            return answer;
        };
    }
};

TEST(DisplayChoice, WithoutWaylandDisplayItIsX11AndNothingIsAsked) {
    FakeProbe probe{Probe{true, {}}};
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        Choice c = Choose(nullptr, value, probe.Fn());
        EXPECT_EQ(c.kind, DisplayKind::X11);
        EXPECT_EQ(c.message, "");
        EXPECT_FALSE(c.fail);
    }
    EXPECT_EQ(probe.calls, 0);
}

TEST(DisplayChoice, ACompositorWithEveryGlobalIsWayland) {
    FakeProbe probe{Probe{true, {}}};
    Choice c = Choose(nullptr, "wayland-1", probe.Fn());
    EXPECT_EQ(c.kind, DisplayKind::Wayland);
    EXPECT_EQ(c.message, "");
    EXPECT_FALSE(c.fail);
}

TEST(DisplayChoice, ACompositorThatLacksGlobalsNamesThemAndCarriesOnThroughXWayland) {
    FakeProbe probe{Probe{true, {"zwlr_foreign_toplevel_manager_v1", "zwp_virtual_keyboard_manager_v1"}}};
    Choice c = Choose(nullptr, "wayland-0", probe.Fn());
    EXPECT_EQ(c.kind, DisplayKind::X11);
    EXPECT_FALSE(c.fail);
    EXPECT_EQ(c.message,
              "keyflick: the Wayland compositor offers no zwlr_foreign_toplevel_manager_v1 and "
              "zwp_virtual_keyboard_manager_v1; the pad carries on through XWayland (X11 clients only)");
}

TEST(DisplayChoice, AStaleWaylandDisplayIsX11Silently) {
    FakeProbe probe{Probe{false, {}}};
    Choice c = Choose(nullptr, "wayland-9", probe.Fn());
    EXPECT_EQ(c.kind, DisplayKind::X11);
    EXPECT_EQ(c.message, "");
    EXPECT_FALSE(c.fail);
}

TEST(DisplayChoice, X11ForcedAsksNothing) {
    FakeProbe probe{Probe{true, {}}};
    Choice c = Choose("x11", "wayland-0", probe.Fn());
    EXPECT_EQ(c.kind, DisplayKind::X11);
    EXPECT_FALSE(c.fail);
    EXPECT_EQ(probe.calls, 0);
}

TEST(DisplayChoice, WaylandForcedFailsInOneLineWhenItCannotRun) {
    FakeProbe none{Probe{false, {}}};
    Choice c = Choose("wayland", nullptr, none.Fn());
    EXPECT_TRUE(c.fail);
    EXPECT_EQ(c.message, "keyflick: KEYFLICK_DISPLAY=wayland, but no Wayland compositor answers on \"wayland-0\"");
    FakeProbe lacking{Probe{true, {"zwlr_layer_shell_v1"}}};
    c = Choose("wayland", "wayland-1", lacking.Fn());
    EXPECT_TRUE(c.fail);
    EXPECT_EQ(c.message,
              "keyflick: KEYFLICK_DISPLAY=wayland, but the Wayland compositor offers no zwlr_layer_shell_v1, which "
              "the pad needs there");
    FakeProbe all{Probe{true, {}}};
    c = Choose("wayland", nullptr, all.Fn());
    EXPECT_EQ(c.kind, DisplayKind::Wayland);
    EXPECT_FALSE(c.fail);
}

TEST(DisplayChoice, AnUnknownValueFailsInOneLine) {
    FakeProbe probe{Probe{true, {}}};
    Choice c = Choose("X11", "wayland-0", probe.Fn());  // the values are lower case
    EXPECT_TRUE(c.fail);
    EXPECT_EQ(c.message, "keyflick: KEYFLICK_DISPLAY=X11: not a display of keyflick (x11 or wayland)");
    EXPECT_EQ(probe.calls, 0);
}

TEST(WaylandGlobals, TheMissingOnesAreNamedInOrder) {
    EXPECT_TRUE(wayland::MissingGlobals(kAllThree).empty());
    EXPECT_EQ(wayland::MissingGlobals({"wl_compositor", "zwlr_layer_shell_v1"}),
              (std::vector<std::string>{"zwlr_foreign_toplevel_manager_v1", "zwp_virtual_keyboard_manager_v1"}));
    EXPECT_EQ(wayland::JoinNames({"a"}), "a");
    EXPECT_EQ(wayland::JoinNames({"a", "b", "c"}), "a, b and c");
}

TEST(WaylandFrame, AMovedFrameStaysOnTheOutput) {
    wayland::Screen screen;
    screen.width = 1280;
    screen.height = 800;
    int x = -50, y = 900;
    wayland::KeepOnScreen(screen, 200, 300, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 500);
    x = 1200, y = -3;
    wayland::KeepOnScreen(screen, 200, 300, &x, &y);
    EXPECT_EQ(x, 1080);
    EXPECT_EQ(y, 0);
    x = 10, y = 20;
    wayland::KeepOnScreen(screen, 200, 300, &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
}

TEST(WaylandPointer, ButtonsAreNumberedAsOnX11) {
    EXPECT_EQ(wayland::PlatformButton(0x110), 1);  // BTN_LEFT
    EXPECT_EQ(wayland::PlatformButton(0x111), 2);  // BTN_RIGHT
    EXPECT_EQ(wayland::PlatformButton(0x112), 3);  // BTN_MIDDLE
    EXPECT_EQ(wayland::PlatformButton(0x113), 0);  // BTN_SIDE
}

}  // namespace
}  // namespace kf
