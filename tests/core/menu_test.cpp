// The system menu: the item that carries the pull-down, the MM_ messages, inserting
// at the top and at the end, and what choosing an item sends where.
#include "tests/core/core_fixture.h"

namespace kf::test {
namespace {

// Reaches the system menu's pull-down as a program would, by messages to the menu control, adds
// items to it, and checks the resulting list and the messages a scripted choice produces. Pulldown
// supplies the handle that Insert and Items work on, so the frame must be made first. Insert goes
// through MM_INSERTITEM while Items reads the core's own view, so one checks the other. The script
// handed to Start is played as messages are fetched, which leaves time to insert items before one
// is chosen.
class MenuTest : public CoreTest {
protected:
    // Takes two queries: position 0 gives the item's id, and the id gives its record, which holds
    // the submenu's handle. The record starts zeroed, so a query that fills in nothing yields 0.
    HWND Pulldown() {
        HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU);
        USHORT id = SHORT1FROMMR(WinSendMsg(sysmenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), 0));
        MENUITEM item{};
        WinSendMsg(sysmenu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&item));
        return item.hwndSubMenu;
    }

    // Turns each item into one string, such as "32772 ~Close", with "-" for a separator, so that a
    // whole menu, order included, is compared at once.
    std::vector<std::string> Items(HWND menu) {
        std::vector<std::string> out;
        core::MenuItemView items[32];
        size_t n = core::MenuItems(menu, items, std::size(items));
        for (size_t i = 0; i < n; ++i)
            out.push_back((items[i].style & MIS_SEPARATOR) ? "-" : std::to_string(items[i].id) + " " + items[i].text);
        return out;
    }

    // The record lives on the stack, which is enough because a sent message is handled before
    // WinSendMsg returns. The menu's answer is dropped; callers look at the list instead.
    void Insert(HWND menu, SHORT position, USHORT style, USHORT id, const char* text) {
        MENUITEM item{position, style, 0, id, 0, 0};
        WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(text));
    }
};

TEST_F(MenuTest, TheFirstItemCarriesThePulldownOfTheSystemItems) {
    Start();
    MakeFrame();
    HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(sysmenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), 0)), SC_SYSMENU);
    // The menu has a single item, so position 1 is already past the end. MIT_ERROR is -1 and the
    // macro gives an unsigned 16-bit value, so without the cast 65535 would be compared with -1.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(sysmenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(1), 0)),
              static_cast<USHORT>(MIT_ERROR));
    HWND pulldown = Pulldown();
    ASSERT_NE(pulldown, 0u);
    EXPECT_EQ(pulldown, core::SystemPulldown(frame));
    EXPECT_EQ(Items(pulldown), (std::vector<std::string>{"32776 ~Restore", "32769 ~Move", "32768 ~Size",
                                                         "32770 Mi~nimize", "32772 ~Close"}));
    MENUITEM item{};
    EXPECT_FALSE(WinSendMsg(sysmenu, MM_QUERYITEM, MPFROM2SHORT(SC_CLOSE, FALSE), MPFROMP(&item)))
        << "the pull-down's items are not searched without TRUE";
    EXPECT_TRUE(WinSendMsg(sysmenu, MM_QUERYITEM, MPFROM2SHORT(SC_CLOSE, TRUE), MPFROMP(&item)));
    // Positions count from zero within the pull-down, so Close, the fifth item, is at 4.
    EXPECT_EQ(item.iPosition, 4);
    EXPECT_EQ(item.afStyle, MIS_TEXT | MIS_SYSCOMMAND);
}

TEST_F(MenuTest, InsertingAtPositionZeroPutsEachAboveTheOnesBefore) {
    Start();
    MakeFrame();
    HWND pulldown = Pulldown();
    // Each insertion at 0 pushes the earlier ones down, so the block is built from its bottom up:
    // the separator first, the topmost item last.
    Insert(pulldown, 0, MIS_SEPARATOR, 0, nullptr);
    Insert(pulldown, 0, MIS_TEXT, kCmdAbout, "~About");
    Insert(pulldown, 0, MIS_TEXT, kCmdTargetWindow, "~Target Another Window");
    Insert(pulldown, MIT_END, MIS_TEXT, 302, "~Last");
    // Nine items are there by now; a position beyond them appends just as MIT_END does.
    Insert(pulldown, 99, MIS_TEXT, 303, "Past the end");
    EXPECT_EQ(Items(pulldown), (std::vector<std::string>{
                                   "301 ~Target Another Window", "300 ~About", "-", "32776 ~Restore", "32769 ~Move",
                                   "32768 ~Size", "32770 Mi~nimize", "32772 ~Close", "302 ~Last", "303 Past the end"}));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(pulldown, MM_QUERYITEMCOUNT, 0, 0)), 10);
    EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(pulldown, MM_INSERTITEM, 0, 0))), MIT_ERROR) << "no record";
}

// What each kind of item sends: a program's item a WM_COMMAND that the frame passes
// on to its client, a system item a WM_SYSCOMMAND that the frame carries out.
TEST_F(MenuTest, ChoosingAnItemSendsItsCommand) {
    struct Case {
        const char* script;
        USHORT client_gets;  // the message the client receives, 0 for none
        USHORT id;
        size_t closes;
    };
    const Case cases[] = {
        // script        client gets     id     WM_CLOSE
        {"menu 300\n", WM_COMMAND, 300, 1},     // then closed at the end of input
        {"menu 310\n", WM_SYSCOMMAND, 310, 1},  // MIS_SYSCOMMAND: to the frame, not the client
        {"close\n", WM_CLOSE, 0, 1},
        {"menu 32772\n", WM_CLOSE, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Start(c.script);
        MakeFrame();
        Insert(Pulldown(), 0, MIS_TEXT, kCmdAbout, "~About");
        Insert(Pulldown(), 0, MIS_TEXT | MIS_SYSCOMMAND, 310, "~System");
        Run();
        // One close in every row: when the script closes the frame itself, the default handling
        // quits the loop before the end of input could close it again.
        EXPECT_EQ(TheProbe().Of(WM_CLOSE).size(), c.closes);
        // Only WM_COMMAND is told apart here, and id is compared only for it. The other rows share
        // the check that no WM_COMMAND reached the client.
        if (c.client_gets == WM_COMMAND) {
            auto got = TheProbe().Of(WM_COMMAND);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(SHORT1FROMMP(got[0].mp1), c.id);
            EXPECT_EQ(got[0].hwnd, client);
        } else {
            EXPECT_TRUE(TheProbe().Of(WM_COMMAND).empty());
        }
        EXPECT_TRUE(TheProbe().Of(WM_SYSCOMMAND).empty()) << "system commands go to the frame";
        EXPECT_TRUE(sim::Errors().empty());
        WinTerminate(hab);
    }
}

TEST_F(MenuTest, MinimizeFromTheMenuMinimizesTheFrame) {
    Start("menu 32770\ndump\n");
    MakeFrame();
    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab, &q, 0, 0, 0));
    // The frame's first paint comes ahead of the script's input, so it is taken and dispatched
    // before the menu choice can appear.
    EXPECT_EQ(q.msg, WM_PAINT);
    WinDispatchMsg(hab, &q);
    ASSERT_TRUE(WinGetMsg(hab, &q, 0, 0, 0));
    EXPECT_EQ(q.msg, WM_SYSCOMMAND);
    EXPECT_EQ(q.hwnd, frame);
    // The choice is only queued until now; the frame minimizes when it is dispatched.
    WinDispatchMsg(hab, &q);
    core::WindowView view;
    core::View(frame, &view);
    EXPECT_TRUE(view.minimized);
}

}  // namespace
}  // namespace kf::test
