// wayland_display_units_test.cpp - the Wayland display's rules that need no compositor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shared/code_page.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_menu.h"
#include "platform/wayland/wayland_pointer.h"
#include "platform/wayland/wayland_windows.h"

namespace kf {
namespace {

// The order counts: the test below expects missing names in this same sequence.
const std::vector<std::string> kAllThree = {"zwlr_layer_shell_v1", "zwlr_foreign_toplevel_manager_v1",
                                            "zwp_virtual_keyboard_manager_v1"};

TEST(WaylandGlobals, TheMissingOnesAreNamedInOrder) {
    EXPECT_TRUE(wayland::MissingGlobals(kAllThree).empty());
    // wl_compositor is not one of the three and changes nothing; the two that are absent come
    // back.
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
    // The limits are the output's size less the frame's: y is cut from 900 to 800 - 300 = 500, and
    // x is raised from -50 to 0.
    wayland::KeepOnScreen(screen, 200, 300, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 500);
    x = 1200, y = -3;
    wayland::KeepOnScreen(screen, 200, 300, &x, &y);
    // The right edge gives 1280 - 200 = 1080.
    EXPECT_EQ(x, 1080);
    EXPECT_EQ(y, 0);
    x = 10, y = 20;
    // A frame that already fits is not moved.
    wayland::KeepOnScreen(screen, 200, 300, &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
}

// Numbers follow the kernel's order of left, right, middle; the side button has none and gives 0.
TEST(WaylandPointer, ButtonsAreNumberedAsOnX11) {
    EXPECT_EQ(wayland::PlatformButton(0x110), 1);  // BTN_LEFT
    EXPECT_EQ(wayland::PlatformButton(0x111), 2);  // BTN_RIGHT
    EXPECT_EQ(wayland::PlatformButton(0x112), 3);  // BTN_MIDDLE
    EXPECT_EQ(wayland::PlatformButton(0x113), 0);  // BTN_SIDE
}

}  // namespace
}  // namespace kf
