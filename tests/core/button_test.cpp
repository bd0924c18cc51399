// Push buttons: a press and a release inside give the owner WM_COMMAND with the id;
// the button shows pressed while held over it; the font is kept for the display.
#include "tests/core/core_fixture.h"

namespace kf::test {
namespace {

class ButtonTest : public CoreTest {
protected:
    HWND button = 0;

    // A frame whose client holds one push button, id 101, at (10, 10) 40 x 20 in the
    // client; the client lies at (20, 476) on the screen, so the button covers
    // x 30..69 and y 486..505.
    void StartWithButton(const char* script) {
        Start(script);
        TheProbe().hook = [](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT*) {
            if (msg == WM_CREATE)
                WinCreateWindow(hwnd, WC_BUTTON, "PF1", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10, 10, 40, 20, hwnd,
                                HWND_TOP, kFirstButtonId + 1, nullptr, nullptr);
            return false;
        };
        MakeFrame();
        button = WinWindowFromID(client, kFirstButtonId + 1);
    }
};

TEST_F(ButtonTest, PressAndReleaseInsideGiveTheOwnerItsCommand) {
    struct Case {
        const char* name;
        const char* script;
        size_t commands;
    };
    const Case cases[] = {
        // name                      script                                     WM_COMMAND
        {"press inside", "move 40 490\nclick1\n", 1},
        {"the press action", "press 1\n", 1},
        {"release outside", "move 40 490\ndown1\nmove 100 490\nup1\n", 0},
        {"out and back in", "move 40 490\ndown1\nmove 100 490\nmove 41 491\nup1\n", 1},
        {"press outside, release inside", "move 100 490\ndown1\nmove 40 490\nup1\n", 0},
        {"button 2", "move 40 490\ndown2\nup2\n", 0},
        {"two presses", "press 1\npress 1\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithButton(c.script);
        Run();
        auto commands = TheProbe().Of(WM_COMMAND);
        ASSERT_EQ(commands.size(), c.commands);
        for (const Received& r : commands) {
            EXPECT_EQ(r.hwnd, client);
            EXPECT_EQ(SHORT1FROMMP(r.mp1), kFirstButtonId + 1);
        }
        EXPECT_EQ(core::Capture(), 0u);
        WinTerminate(hab);
    }
}

TEST_F(ButtonTest, PressedShowsOnlyWhileHeldOverTheButton) {
    StartWithButton("move 40 490\ndown1\n");
    core::WindowView view;
    QMSG q;
    // Down goes to the button and holds it: take messages until the press is handled.
    while (WinGetMsg(hab, &q, 0, 0, 0)) {
        WinDispatchMsg(hab, &q);
        if (q.msg == WM_BUTTON1DOWN) break;
    }
    core::View(button, &view);
    EXPECT_TRUE(view.pressed);
    EXPECT_EQ(core::Capture(), button) << "the button holds the mouse while pressed";
    // A move out shows it up again.
    WinSendMsg(button, WM_MOUSEMOVE, MPFROM2SHORT(static_cast<USHORT>(-5), 3), 0);
    core::View(button, &view);
    EXPECT_FALSE(view.pressed);
    WinSendMsg(button, WM_MOUSEMOVE, MPFROM2SHORT(39, 19), 0);
    core::View(button, &view);
    EXPECT_TRUE(view.pressed);
    WinSendMsg(button, WM_MOUSEMOVE, MPFROM2SHORT(40, 19), 0);
    core::View(button, &view);
    EXPECT_FALSE(view.pressed) << "x 40 lies just right of a 40-pixel-wide button";
}

TEST_F(ButtonTest, FontAndLabelAreKeptForTheDisplay) {
    StartWithButton(nullptr);
    const char font[] = "8.Helv";
    EXPECT_TRUE(WinSetPresParam(button, PP_FONTNAMESIZE, sizeof font, font));
    core::WindowView view;
    core::View(button, &view);
    EXPECT_EQ(view.kind, core::Kind::Button);
    EXPECT_STREQ(view.text, "PF1");
    EXPECT_STREQ(view.font, "8.Helv");
    EXPECT_EQ(view.owner, client);
    const char unterminated[] = {'1', '0', '.', 'C', 'o', 'u', 'r', 'i', 'e', 'r'};
    WinSetPresParam(button, PP_FONTNAMESIZE, 5, unterminated);
    core::View(button, &view);
    EXPECT_STREQ(view.font, "10.Co") << "never read past the length given";
    EXPECT_FALSE(WinSetPresParam(0x80FFFFFF, PP_FONTNAMESIZE, sizeof font, font));
}

TEST_F(ButtonTest, ButtonsAreLaidOutByTheirOwnerWithSetWindowPos) {
    StartWithButton(nullptr);
    WinSetWindowPos(button, HWND_TOP, 56, 227, 56, 25, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    EXPECT_EQ(Rect(button), (RECTL{56, 227, 112, 252}));
    WinSetWindowPos(button, HWND_TOP, 0, 0, 0, 0, SWP_HIDE);
    POINTL at{20 + 60, 476 + 240};
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &at, TRUE, FALSE), client) << "a hidden button is not found";
}

}  // namespace
}  // namespace kf::test
