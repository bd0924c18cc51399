// Mouse routing: the capture window gets every mouse message, else the deepest window
// of ours under the pointer; double clicks of button 2; the window at a point, of any
// application.
#include "tests/core/core_fixture.h"

namespace kf::test {
namespace {

class MouseTest : public CoreTest {
protected:
    HWND editor = 0;
    HWND field = 0;
    HWND button = 0;

    // The pad's frame at (16, 472) 120 x 280, its client at (20, 476) 112 x 252 with
    // a push button at (0, 0) 56 x 25 in it; an editor to the right with a field in it.
    void StartScene(const char* script) {
        Start(script);
        editor = sim::DeclareWindow("editor", 400, 100, 300, 200);
        field = sim::DeclareWindow("field", 10, 10, 100, 20, editor);
        TheProbe().hook = [](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT*) {
            if (msg == WM_CREATE)
                WinCreateWindow(hwnd, WC_BUTTON, "B", WS_VISIBLE, 0, 0, 56, 25, hwnd, HWND_TOP, kFirstButtonId + 1,
                                nullptr, nullptr);
            return false;
        };
        MakeFrame();
        button = WinWindowFromID(client, kFirstButtonId + 1);
    }

    static POINTL At(MPARAM mp1) {
        return POINTL{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
    }
};

TEST_F(MouseTest, WindowFromPointFindsTheDeepestWindowOfAnyApplication) {
    StartScene(nullptr);
    struct Case {
        const char* name;
        POINTL pt;
        BOOL children;
        int expect;  // 0 desktop, 1 editor, 2 field, 3 frame, 4 client, 5 button, 6 title bar, 7 sysmenu
    };
    const Case cases[] = {
        // name                     point       children  window
        {"nothing there", {900, 700}, TRUE, 0},       {"another application", {600, 250}, TRUE, 1},
        {"its child", {420, 115}, TRUE, 2},           {"its child, no children", {420, 115}, FALSE, 1},
        {"the pad's border", {17, 600}, TRUE, 3},     {"the pad's client", {100, 600}, TRUE, 4},
        {"a pad button", {30, 480}, TRUE, 5},         {"the pad, no children", {30, 480}, FALSE, 3},
        {"the title bar", {80, 740}, TRUE, 6},        {"the system menu", {25, 740}, TRUE, 7},
        {"just past the frame", {136, 600}, TRUE, 0}, {"the frame's first column", {16, 600}, TRUE, 3},
    };
    HWND windows[] = {HWND_DESKTOP,
                      editor,
                      field,
                      frame,
                      client,
                      button,
                      WinWindowFromID(frame, FID_TITLEBAR),
                      WinWindowFromID(frame, FID_SYSMENU)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &c.pt, c.children, FALSE), windows[c.expect]);
    }
}

TEST_F(MouseTest, AForeignWindowOverThePadHidesIt) {
    StartScene(nullptr);
    HWND over = sim::DeclareWindow("over", 0, 600, 50, 50);
    POINTL pt{30, 620};
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &pt, TRUE, FALSE), over);
}

// With the capture, every mouse message goes to the capture window wherever the
// pointer is, in that window's coordinates; without, to the window under it, and
// nothing of ours over another application.
TEST_F(MouseTest, TheCaptureWindowGetsEveryMouseMessage) {
    struct Case {
        const char* name;
        bool capture;
        const char* script;
        int window;  // 0 none, 1 client, 2 button
        POINTL pt;   // in that window
    };
    const Case cases[] = {
        // name                        capture script                   gets   at
        {"capture, over the editor", true, "move 500 200\n", 1, {480, -276}},
        {"capture, over a button", true, "move 30 480\n", 1, {10, 4}},
        {"no capture, over the editor", false, "move 500 200\n", 0, {0, 0}},
        {"no capture, over the client", false, "move 100 600\n", 1, {80, 124}},
        {"no capture, over a button", false, "move 30 480\n", 2, {10, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartScene(c.script);
        if (c.capture) WinSetCapture(HWND_DESKTOP, client);
        TheProbe().seen.clear();
        Run();
        auto moves = TheProbe().Of(WM_MOUSEMOVE);
        if (c.window != 1) {
            EXPECT_TRUE(moves.empty());
        } else {
            ASSERT_EQ(moves.size(), 1u);
            EXPECT_EQ(At(moves[0].mp1).x, c.pt.x);
            EXPECT_EQ(At(moves[0].mp1).y, c.pt.y);
        }
        WinTerminate(hab);
    }
}

TEST_F(MouseTest, DoubleClickOfButtonTwoComesAsDownUpDoubleClickUp) {
    struct Case {
        const char* script;
        std::vector<USHORT> messages;
    };
    const Case cases[] = {
        {"move 100 600\ndblclick2\n", {WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2DBLCLK, WM_BUTTON2UP}},
        // separate actions are a second apart: never a double click
        {"move 100 600\ndown2\nup2\ndown2\nup2\n", {WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2DOWN, WM_BUTTON2UP}},
        // the press after a double click starts afresh
        {"move 100 600\ndblclick2\ndown2\n",
         {WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2DBLCLK, WM_BUTTON2UP, WM_BUTTON2DOWN}},
        {"move 100 600\nclick1\n", {WM_BUTTON1DOWN, WM_BUTTON1UP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        StartScene(c.script);
        Run();
        EXPECT_EQ(TheProbe().Messages(
                      {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2DBLCLK}),
                  c.messages);
        WinTerminate(hab);
    }
}

// Of two overlapping children, the one made later lies on top unless it was put at
// the bottom; SWP_ZORDER restacks.
TEST_F(MouseTest, StackingOrderDecidesWhichOverlappingChildIsFound) {
    StartScene(nullptr);
    auto make = [&](USHORT id, HWND behind) {
        return WinCreateWindow(client, WC_BUTTON, "", WS_VISIBLE, 60, 100, 20, 20, client, behind, id, nullptr,
                               nullptr);
    };
    HWND first = make(110, HWND_TOP);
    HWND second = make(111, HWND_TOP);
    HWND under = make(112, HWND_BOTTOM);
    POINTL pt{20 + 70, 476 + 110};
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &pt, TRUE, FALSE), second);
    WinSetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &pt, TRUE, FALSE), first);
    WinSetWindowPos(first, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    WinSetWindowPos(second, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &pt, TRUE, FALSE), under);
}

TEST_F(MouseTest, PointerPositionFollowsTheScript) {
    StartScene("move 321 123\n");
    Run();
    POINTL pt{};
    EXPECT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &pt));
    EXPECT_EQ(pt.x, 321);
    EXPECT_EQ(pt.y, 123);
}

}  // namespace
}  // namespace kf::test
