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

const std::vector<std::string> kAllThree = {"zwlr_layer_shell_v1", "zwlr_foreign_toplevel_manager_v1",
                                            "zwp_virtual_keyboard_manager_v1"};

TEST(WaylandGlobals, TheMissingOnesAreNamedInOrder) {
    EXPECT_TRUE(wayland::MissingGlobals(kAllThree).empty());
    EXPECT_EQ(wayland::MissingGlobals({"wl_compositor", "zwlr_layer_shell_v1"}),
              (std::vector<std::string>{"zwlr_foreign_toplevel_manager_v1", "zwp_virtual_keyboard_manager_v1"}));
    EXPECT_EQ(wayland::JoinNames({"a"}), "a");
    EXPECT_EQ(wayland::JoinNames({"a", "b", "c"}), "a, b and c");
}

// A window that lies from row 100 down to row 129 (its edges 100 and 130 from the top)
// holds the pointer on its top and bottom rows, not on the rows outside them: the core
// takes a window to hold yBottom <= y < yTop.
TEST(WaylandScreen, APointerOnAWindowsEdgeRowsIsInsideIt) {
    wayland::Screen screen;
    screen.width = 1280;
    screen.height = 800;
    const int top = screen.PlatformEdge(100), bottom = screen.PlatformEdge(130);
    auto inside = [&](int row) {
        const int y = screen.PlatformY(row);
        return bottom <= y && y < top;
    };
    EXPECT_FALSE(inside(99));
    EXPECT_TRUE(inside(100));
    EXPECT_TRUE(inside(129));
    EXPECT_FALSE(inside(130));
    // the output's own rows: the top one is the highest point, the bottom one 0
    EXPECT_EQ(screen.PlatformY(0), 799);
    EXPECT_EQ(screen.PlatformY(799), 0);
    EXPECT_EQ(screen.RowOf(screen.PlatformY(123)), 123);
    EXPECT_EQ(screen.EdgeOf(screen.PlatformEdge(123)), 123);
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

TEST(WaylandMenu, SizeIsLeftOutWithoutLeavingTwoSeparatorsOrOneAtAnEnd) {
    core::MenuItemView items[] = {
        {SC_SIZE, MIS_TEXT | MIS_SYSCOMMAND, "~Size"},
        {0, MIS_SEPARATOR, ""},
        {301, MIS_TEXT, "~Target Another Window"},
        {0, MIS_SEPARATOR, ""},
        {SC_MOVE, MIS_TEXT | MIS_SYSCOMMAND, "~Move"},
        {0, MIS_SEPARATOR, ""},
        {SC_SIZE, MIS_TEXT | MIS_SYSCOMMAND, "~Size"},
        {0, MIS_SEPARATOR, ""},
        {SC_CLOSE, MIS_TEXT | MIS_SYSCOMMAND, "~Close"},
        {0, MIS_SEPARATOR, ""},
        {SC_SIZE, MIS_TEXT | MIS_SYSCOMMAND, "~Size"},
    };
    std::vector<PullDownItem> shown =
        wayland::WaylandItems(PullDownItems(items, std::size(items), DefaultCodePage()));
    std::vector<std::string> labels;
    for (const PullDownItem& item : shown) labels.push_back(item.separator ? "-" : item.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Target Another Window", "-", "Move", "-", "Close"}));
}

TEST(MenuKeys, ArrowsSkipSeparatorsAndWrapEnterChoosesEscClosesLettersChoose) {
    core::MenuItemView items[] = {
        {301, MIS_TEXT, "~Target Another Window"},
        {0, MIS_SEPARATOR, ""},
        {SC_MOVE, MIS_TEXT | MIS_SYSCOMMAND, "~Move"},
        {SC_CLOSE, MIS_TEXT | MIS_SYSCOMMAND, "~Close"},
    };
    std::vector<PullDownItem> menu = PullDownItems(items, std::size(items), DefaultCodePage());
    ASSERT_EQ(menu.size(), 4u);  // Target, separator, Move, Close
    constexpr uint32_t kUp = 0xFF52, kDown = 0xFF54, kReturn = 0xFF0D, kEscape = 0xFF1B;
    struct Case {
        int highlighted;
        uint32_t key;
        MenuKeyResult::Action action;
        int index;
    };
    const Case cases[] = {
        // lit  key      action                      index
        {-1, kDown, MenuKeyResult::Highlight, 0},     // nothing lit: the first
        {-1, kUp, MenuKeyResult::Highlight, 3},       // ... or the last
        {0, kDown, MenuKeyResult::Highlight, 2},      // over the separator
        {2, kUp, MenuKeyResult::Highlight, 0},
        {3, kDown, MenuKeyResult::Highlight, 0},      // round the end
        {2, kReturn, MenuKeyResult::Choose, 2},
        {-1, kReturn, MenuKeyResult::Nothing, -1},    // nothing lit, nothing chosen
        {2, 0x20, MenuKeyResult::Choose, 2},          // the space bar
        {0, kEscape, MenuKeyResult::Close, -1},
        {-1, 'c', MenuKeyResult::Choose, 3},          // a mnemonic, either case
        {-1, 'M', MenuKeyResult::Choose, 2},
        {-1, 'x', MenuKeyResult::Nothing, -1},
        {-1, 0xFF0B, MenuKeyResult::Nothing, -1},     // another key
    };
    for (const Case& c : cases) {
        MenuKeyResult r = MenuKey(menu, c.highlighted, c.key);
        EXPECT_EQ(r.action, c.action) << c.highlighted << " " << c.key;
        if (c.action != MenuKeyResult::Nothing && c.action != MenuKeyResult::Close) {
            EXPECT_EQ(r.index, c.index) << c.highlighted << " " << c.key;
        }
    }
}

}  // namespace
}  // namespace kf
