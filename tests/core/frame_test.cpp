// The standard frame: its controls and their ids, the layout from the display's
// metrics, the shell's position, WM_CREATE and WM_SIZE of the client, and what the
// frame does with commands and Close.
#include "tests/core/core_fixture.h"

namespace kf::test {
namespace {

// Drives a standard frame through the window calls and checks the outcome from two sides: the
// core's own record of each window, and the messages that the client's procedure logged in the
// probe. Every case calls Start first, which resets the display and clears the probe, and then
// makes its frame. The client is created within the frame's creation, so a hook that has to see
// WM_CREATE is set between those two steps. Rectangles count y upwards from the bottom left
// corner.
class FrameTest : public CoreTest {};

TEST_F(FrameTest, ControlsAreChildWindowsLaidOutFromTheMetrics) {
    Start();
    MakeFrame(kPadFlags, 120, 280);
    // border 4, title bar 20 on the simulated display
    struct Case {
        USHORT id;
        core::Kind kind;
        RECTL rect;
    };
    // Inside the border the frame runs from 4 to 116 across and from 4 to 276 up. The top 20 of
    // that, 256 to 276, is the title row: system menu and min button take 20 each at its ends, the
    // title bar the 72 between. The client gets the 112 x 252 below.
    const Case cases[] = {
        // id           kind                  rectangle in the frame
        {FID_SYSMENU, core::Kind::SysMenu, {4, 256, 24, 276}},
        {FID_TITLEBAR, core::Kind::TitleBar, {24, 256, 96, 276}},
        {FID_MINMAX, core::Kind::MinMax, {96, 256, 116, 276}},
        {FID_CLIENT, core::Kind::Client, {4, 4, 116, 256}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HWND child = WinWindowFromID(frame, c.id);
        core::WindowView view;
        ASSERT_TRUE(core::View(child, &view));
        EXPECT_EQ(view.kind, c.kind);
        EXPECT_EQ(view.parent, frame);
        EXPECT_EQ(view.rect, c.rect);
    }
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
    EXPECT_EQ(core::ClientOfFrame(frame), client);
    EXPECT_EQ(core::FrameOfClient(client), frame);
}

TEST_F(FrameTest, WithoutItsFlagsAControlIsNotMade) {
    Start();
    MakeFrame(FCF_TITLEBAR, 100, 100);
    EXPECT_EQ(WinWindowFromID(frame, FID_SYSMENU), 0u);
    EXPECT_EQ(WinWindowFromID(frame, FID_MINMAX), 0u);
    // With neither border nor neighbours the title bar takes the full width and the top 20 of the
    // 100, and the client the 80 below.
    EXPECT_EQ(Rect(WinWindowFromID(frame, FID_TITLEBAR)), (RECTL{0, 80, 100, 100}));
    EXPECT_EQ(Rect(client), (RECTL{0, 0, 100, 80})) << "no sizing border without FCF_SIZEBORDER";
}

TEST_F(FrameTest, TheShellPlacesTheFrameAndSizingKeepsItsTopLeftCorner) {
    Start();
    MakeFrame(kPadFlags, 120, 280);
    EXPECT_EQ(core::ScreenRect(frame), (RECTL{16, 472, 136, 752}));
    // Without SWP_MOVE the zeros given as position are ignored. The top edge stays at 752, so the
    // bottom moves to 752 - 100 = 652.
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 200, 100, SWP_SIZE);
    EXPECT_EQ(core::ScreenRect(frame), (RECTL{16, 652, 216, 752}));
    // Here the zero size is ignored and the position is the bottom left corner: 30 + 200 = 230 and
    // 40 + 100 = 140.
    WinSetWindowPos(frame, HWND_TOP, 30, 40, 0, 0, SWP_MOVE);
    EXPECT_EQ(core::ScreenRect(frame), (RECTL{30, 40, 230, 140}));
}

TEST_F(FrameTest, ClientGetsCreateFirstThenASizeOnEveryChange) {
    Start();
    MakeFrame(kPadFlags, 120, 280);
    const auto& seen = TheProbe().seen;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().msg, WM_CREATE);
    auto sizes = TheProbe().Of(WM_SIZE);
    ASSERT_EQ(sizes.size(), 2u) << "the shell's size, then the program's";
    EXPECT_EQ(sizes[1].mp2, MPFROM2SHORT(112, 252));
    EXPECT_EQ(sizes[1].mp1, sizes[0].mp2) << "mp1 holds the size before";

    struct Step {
        LONG w, h;
        size_t sizes_after;
        MPARAM mp2;
    };
    // The steps build on each other: each resizes the frame the last one left, and the counts run
    // on from the two above. 108 x 278 less 8 across and 28 up gives 100 x 250; 5 x 10 would come
    // out negative and is held at 0 x 0.
    const Step steps[] = {
        // frame     WM_SIZE so far  client size
        {120, 280, 2, MPFROM2SHORT(112, 252)},  // the same size again: no WM_SIZE
        {108, 278, 3, MPFROM2SHORT(100, 250)},
        {5, 10, 4, MPFROM2SHORT(0, 0)},  // smaller than the border and title bar
    };
    for (const Step& s : steps) {
        WinSetWindowPos(frame, HWND_TOP, 0, 0, static_cast<SHORT>(s.w), static_cast<SHORT>(s.h), SWP_SIZE);
        // Of returns a copy, so the list has to be fetched again after each resize.
        sizes = TheProbe().Of(WM_SIZE);
        ASSERT_EQ(sizes.size(), s.sizes_after);
        EXPECT_EQ(sizes.back().mp2, s.mp2);
    }
}

// The frame is shown only once its client exists, so nothing shows while the client's
// WM_CREATE runs (a prompt box, say).
TEST_F(FrameTest, FrameShowsAfterTheClientsCreation) {
    Start();
    // Starts as true so that the case fails if the hook never sees WM_CREATE.
    bool showing_in_create = true;
    HWND seen_frame = 0;
    TheProbe().hook = [&](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT*) {
        if (msg == WM_CREATE) {
            HWND tops[4];
            // The frame's handle has not been returned yet, so the hook takes it from the list of
            // top-level windows, where the frame must be the only one.
            EXPECT_EQ(core::TopLevels(tops, 4), 1u);
            seen_frame = tops[0];
            core::WindowView view;
            core::View(seen_frame, &view);
            showing_in_create = view.visible;
            EXPECT_EQ(core::FrameOfClient(hwnd), seen_frame);
        }
        return false;
    };
    // Made directly, because MakeFrame goes on to call WinSetWindowPos with SWP_SHOW, which would
    // hide a creation that left the frame unshown.
    ULONG flags = kPadFlags;
    frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "PROBE", "", 0, 0, kPadIcon, &client);
    EXPECT_EQ(seen_frame, frame);
    EXPECT_FALSE(showing_in_create);
    core::WindowView view;
    core::View(frame, &view);
    EXPECT_TRUE(view.visible);
}

TEST_F(FrameTest, CommandsAndCloseReachTheClient) {
    Start();
    MakeFrame();
    WinSendMsg(frame, WM_COMMAND, MPFROMSHORT(kCmdTargetWindow), 0);
    auto commands = TheProbe().Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].hwnd, client);
    EXPECT_EQ(SHORT1FROMMP(commands[0].mp1), kCmdTargetWindow);

    WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), 0);
    ASSERT_EQ(TheProbe().Of(WM_CLOSE).size(), 1u);
    EXPECT_EQ(TheProbe().Of(WM_CLOSE)[0].hwnd, client);
    QMSG q;
    // WinGetMsg answers FALSE only for WM_QUIT, so a single call is enough to see that the loop
    // would end.
    EXPECT_FALSE(WinGetMsg(hab, &q, 0, 0, 0)) << "the client's default Close posts WM_QUIT";
}

TEST_F(FrameTest, MinimizeHidesTheFrameFromThePointerAndRestoreBringsItBack) {
    Start();
    MakeFrame();
    // The client covers (20,476) to (132,728) on the screen, so this point lies well inside it.
    POINTL inside{60, 600};
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &inside, TRUE, FALSE), client);
    WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), 0);
    core::WindowView view;
    core::View(frame, &view);
    EXPECT_TRUE(view.minimized);
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &inside, TRUE, FALSE), HWND_DESKTOP);
    WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), 0);
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &inside, TRUE, FALSE), client);
}

TEST_F(FrameTest, TitleFollowsTheFramesText) {
    Start();
    MakeFrame();
    WinSetWindowText(frame, "My pad");
    char text[8];
    EXPECT_EQ(WinQueryWindowText(frame, sizeof text, text), 6);
    EXPECT_STREQ(text, "My pad");
    core::WindowView bar;
    core::View(WinWindowFromID(frame, FID_TITLEBAR), &bar);
    EXPECT_STREQ(bar.text, "My pad");
    // The length counts the terminating zero, so 4 leaves room for three characters.
    EXPECT_EQ(WinQueryWindowText(frame, 4, text), 3) << "cut to the buffer";
    EXPECT_STREQ(text, "My ");
}

TEST_F(FrameTest, DestroyingTheFrameDestroysEveryChildFirstGivingEachWmDestroy) {
    Start();
    TheProbe().hook = [](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT*) {
        // The inner window is of class PROBE too, so its own WM_CREATE comes back through this
        // hook. Only the frame's client has a frame to report; without that test each new window
        // would make another inside itself without end.
        if (msg == WM_CREATE && core::FrameOfClient(hwnd) != 0)
            WinCreateWindow(hwnd, "PROBE", "", WS_VISIBLE, 0, 0, 5, 5, hwnd, HWND_TOP, 7, nullptr, nullptr);
        return false;
    };
    MakeFrame();
    HWND inner = WinWindowFromID(client, 7);
    ASSERT_NE(inner, 0u);
    // Gives the inner window the mouse, so that destroying it has a capture to release.
    WinSetCapture(HWND_DESKTOP, inner);
    EXPECT_TRUE(WinDestroyWindow(frame));
    auto destroyed = TheProbe().Of(WM_DESTROY);
    ASSERT_EQ(destroyed.size(), 2u);
    // Only PROBE windows are logged, hence two entries and none for the frame's controls. The
    // parent hears of it before the window inside it.
    EXPECT_EQ(destroyed[0].hwnd, client);
    EXPECT_EQ(destroyed[1].hwnd, inner);
    core::WindowView view;
    EXPECT_FALSE(core::View(client, &view));
    EXPECT_FALSE(core::View(inner, &view));
    EXPECT_EQ(core::TopLevels(nullptr, 0), 0u);
    EXPECT_EQ(core::Capture(), 0u) << "a destroyed window cannot keep the mouse";
    EXPECT_FALSE(WinDestroyWindow(frame));
}

}  // namespace
}  // namespace kf::test
