// The action reader: what each unusable line writes to standard error, that it is
// skipped while the lines around it run, and how lines are split into words.
#include "tests/core/core_fixture.h"

namespace kf::test {
namespace {

class ActionsTest : public CoreTest {
protected:
    // Runs a program with the pad's frame, a client and push buttons 1 and 2, and the
    // system menu's items 301 and 300, over the script.
    void RunPad(const char* script) {
        // The script is only handed over here. Its lines are carried out in Run, when the frame,
        // buttons and menu item that they refer to exist.
        Start(script);
        // The hook must be in place before MakeFrame, because WM_CREATE arrives while the windows
        // are being made. The test on FrameOfClient picks out the client, so that the buttons
        // become its children and no other window's.
        TheProbe().hook = [](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT*) {
            if (msg == WM_CREATE && core::FrameOfClient(hwnd) != 0) {
                // A button's number is its id less 100, so the ids 101 and 102 are the buttons
                // that a script calls 1 and 2.
                WinCreateWindow(hwnd, WC_BUTTON, "A", WS_VISIBLE, 0, 0, 50, 50, hwnd, HWND_TOP, 101, nullptr, nullptr);
                WinCreateWindow(hwnd, WC_BUTTON, "B", WS_VISIBLE, 50, 0, 50, 50, hwnd, HWND_TOP, 102, nullptr, nullptr);
            }
            return false;
        };
        MakeFrame();
        MENUITEM item{0, MIS_TEXT, 0, 300, 0, 0};
        WinSendMsg(core::SystemPulldown(frame), MM_INSERTITEM, MPFROMP(&item), MPFROMP("~About"));
        Run();
    }
};

TEST_F(ActionsTest, UnusableLinesAreReportedWithTheirNumberAndSkipped) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Action names are case-sensitive, and coordinates must be whole numbers in the signed 16-bit
    // range, so a huge number is an error and does not wrap round. A line can also be well formed
    // and still fail: "press 3" finds no such button, whereas "press 0" is already a usage error
    // because numbers start at 1.
    const Case cases[] = {
        // line                         error after "keyflick-sim: line 2: "
        {"jump 1 2", "not an action: \"jump 1 2\""},
        {"Move 1 2", "not an action: \"Move 1 2\""},
        {"move 1", "usage: move X Y: \"move 1\""},
        {"move 1 2 3", "usage: move X Y: \"move 1 2 3\""},
        {"move x 2", "usage: move X Y: \"move x 2\""},
        {"move 1.5 2", "usage: move X Y: \"move 1.5 2\""},
        {"move 40000 2", "usage: move X Y: \"move 40000 2\""},
        {"move - 2", "usage: move X Y: \"move - 2\""},
        {"move 99999999999999999999 2", "usage: move X Y: \"move 99999999999999999999 2\""},
        {"click1 now", "usage: click1: \"click1 now\""},
        {"down1 x", "usage: down1: \"down1 x\""},
        {"press 3", "button 3 has no push button: \"press 3\""},
        {"press 0", "usage: press N: \"press 0\""},
        {"press", "usage: press N: \"press\""},
        {"command 70000", "usage: command C, with C from 0 to 65535: \"command 70000\""},
        {"command -1", "usage: command C, with C from 0 to 65535: \"command -1\""},
        {"menu 302", "the system menu has no item 302: \"menu 302\""},
        {"menu 0", "the system menu has no item 0: \"menu 0\""},
        {"size 10", "usage: size W H, with W and H from 0 to 32739: \"size 10\""},
        {"size -1 10", "usage: size W H, with W and H from 0 to 32739: \"size -1 10\""},
        {"ok", "no message box is up: \"ok\""},
        {"ok ok", "usage: ok: \"ok ok\""},
        {"dump all", "usage: dump: \"dump all\""},
        {"window w 1 2 3", "usage: window NAME X Y W H [in PARENT]: \"window w 1 2 3\""},
        {"window w 1 2 3 4 on x", "usage: window NAME X Y W H [in PARENT]: \"window w 1 2 3 4 on x\""},
        {"window w 1 2 -3 4",
         "usage: window NAME X Y W H [in PARENT], with W and H from 0 to 32767: "
         "\"window w 1 2 -3 4\""},
        {"window w 1 2 3 4 in nowhere", "no window \"nowhere\" to put it in: \"window w 1 2 3 4 in nowhere\""},
        {"window ed 1 2 3 4", "a window \"ed\" exists already: \"window ed 1 2 3 4\""},
        {"window client 1 2 3 4", "\"client\" is a name of the trace's own: \"window client 1 2 3 4\""},
        {"window button12 1 2 3 4", "\"button12\" is a name of the trace's own: \"window button12 1 2 3 4\""},
        {"window 0x10 1 2 3 4", "\"0x10\" is a name of the trace's own: \"window 0x10 1 2 3 4\""},
        {"bad\x01\xFF", "not an action: \"bad\\x01\\xFF\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string script = std::string("window ed 600 100 100 100\n") + c.line + "\ncommand 5\n";
        RunPad(script.c_str());
        EXPECT_EQ(sim::Errors(), std::vector<std::string>{std::string("keyflick-sim: line 2: ") + c.error});
        auto commands = TheProbe().Of(WM_COMMAND);
        // Asserted because the next line reads the first element.
        ASSERT_EQ(commands.size(), 1u) << "the line after is carried out";
        EXPECT_EQ(SHORT1FROMMP(commands[0].mp1), 5);
        // Every case starts a session of its own, so this one is ended before the next RunPad.
        WinTerminate(hab);
    }
}

TEST_F(ActionsTest, UsableLinesGiveNoError) {
    // These sit at the edges of what is accepted: both ends of the 16-bit range, windows and
    // clients of size 0, tabs and repeated spaces, a trailing carriage return, and indented
    // comments. "button" and "buttonx" are free names because only "button" followed by a number
    // belongs to the trace.
    const char* lines[] = {
        "window w 1 2 3 4",
        "window w 1 2 0 0 in ed",
        "window buttonx 1 2 3 4",
        "window button 1 2 3 4",
        "move -5 -5",
        "move 32767 -32768",
        "down1",
        "up2",
        "press 2",
        "command 0",
        "command 65535",
        "menu 300",
        "menu 32770",
        "size 0 0",
        "dump",
        "dblclick2",
        "  move\t1   2  ",
        "move 1 2\r",
        "",
        "   ",
        "# window x y",
        "#",
        "  # indented comment",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        std::string script = std::string("window ed 600 100 100 100\n") + line + "\n";
        RunPad(script.c_str());
        EXPECT_EQ(sim::Errors(), std::vector<std::string>{});
        WinTerminate(hab);
    }
}

TEST_F(ActionsTest, LineNumbersCountEveryLineOfTheScript) {
    // Comments and blank lines count, which puts the two bad lines at 3 and 6. The last one has no
    // newline after it and must still be read.
    RunPad("# a comment\n\nbogus\n   \n# another\nbogus again");
    EXPECT_EQ(sim::Errors(), (std::vector<std::string>{"keyflick-sim: line 3: not an action: \"bogus\"",
                                                       "keyflick-sim: line 6: not an action: \"bogus again\""}));
}

TEST_F(ActionsTest, PressMovesToTheButtonsCentreAndClicks) {
    RunPad("press 2\n");
    POINTL pt{};
    WinQueryPointerPos(HWND_DESKTOP, &pt);
    // The client's left edge is at 20, button 2 starts 50 further right and half its width is 25,
    // which gives 95. Vertically the client starts at 476, and half the button's height makes 501.
    EXPECT_EQ(pt.x, 20 + 50 + 25);
    EXPECT_EQ(pt.y, 476 + 25);
    auto commands = TheProbe().Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    // The command carries the button's window id, not the number written in the script.
    EXPECT_EQ(SHORT1FROMMP(commands[0].mp1), 102);
}

TEST_F(ActionsTest, SizeMakesTheClientThatSizeUnderTheSameTopLeftCorner) {
    RunPad("size 200 100\n");
    // The last WM_SIZE is taken because it is the one that reflects the action.
    EXPECT_EQ(TheProbe().Of(WM_SIZE).back().mp2, MPFROM2SHORT(200, 100));
    // The frame adds 8 to the client's width and 28 to its height. As y grows upwards, keeping the
    // top left corner means that 16 and 752 stay and the bottom edge moves to 624.
    EXPECT_EQ(core::ScreenRect(frame), (RECTL{16, 752 - 128, 16 + 208, 752}));
}

TEST_F(ActionsTest, ChildWindowsLieAtTheirParentsCorner) {
    Start(nullptr);
    HWND ed = sim::DeclareWindow("ed", 600, 100, 100, 100);
    HWND field = sim::DeclareWindow("field", 10, 20, 30, 5, ed);
    HWND deeper = sim::DeclareWindow("deeper", 1, 1, 2, 2, field);
    struct Case {
        POINTL pt;
        HWND hwnd;
    };
    // A child's position is relative to its parent: field starts at 600 + 10, 100 + 20 and covers
    // x 610 to 639 and y 120 to 124. The right edge is exclusive, so 640 already belongs to ed.
    // The smaller window inside field wins at 611, 121.
    const Case cases[] = {
        {{610, 120}, field}, {{639, 124}, field}, {{640, 124}, ed}, {{611, 121}, deeper}, {{609, 120}, ed},
    };
    for (const Case& c : cases) EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &c.pt, TRUE, FALSE), c.hwnd);
    // A refused declaration returns 0, and its error has no line number because it does not come
    // from a script. Names are unique across all parents: the existing "field" is a child of ed,
    // yet a top-level one is refused.
    EXPECT_EQ(sim::DeclareWindow("desktop", 0, 0, 1, 1), 0u);
    EXPECT_EQ(sim::DeclareWindow("field", 0, 0, 1, 1), 0u);
    EXPECT_EQ(sim::Errors(), (std::vector<std::string>{"keyflick-sim: \"desktop\" is a name of the trace's own",
                                                       "keyflick-sim: a window \"field\" exists already"}));
}

}  // namespace
}  // namespace kf::test
