// WinMessageBox: the trace line, the modal loop that keeps every window working, boxes
// within boxes, the end of input, and a WM_QUIT taken while a box is up.
#include "tests/core/core_fixture.h"

namespace kf::test {
namespace {

class MessageBoxTest : public CoreTest {};

constexpr USHORT kShowBox = 0x1001;  // a message of the test's own: the probe shows a box

// The box is looked at from inside its own loop, when the message posted before it
// reaches the client.
TEST_F(MessageBoxTest, ABoxIsTracedUpUntilOkAndAnswersOk) {
    Start("ok\n");
    MakeFrame();
    core::WindowView view{};
    std::string caption;
    TheProbe().hook = [&](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT* result) {
        if (msg == kShowBox) {
            *result = WinMessageBox(HWND_DESKTOP, hwnd, "Hello", "Caption", 800, MB_OK | MB_ICONEXCLAMATION);
            return true;
        }
        if (msg == WM_NULL && core::View(core::ActiveMessageBox(), &view)) caption = view.caption;
        return false;
    };
    WinPostMsg(client, WM_NULL, 0, 0);
    sim::ClearTrace();
    EXPECT_EQ(WinSendMsg(client, kShowBox, 0, 0), MBID_OK);
    EXPECT_EQ(sim::Trace(), std::vector<std::string>{"msgbox client \"Hello\""});
    ASSERT_EQ(view.kind, core::Kind::MessageBox) << "the loop dispatches what was posted before the box";
    EXPECT_EQ(view.id, 800);
    EXPECT_EQ(view.owner, client);
    EXPECT_EQ(caption, "Caption");
    EXPECT_EQ(core::ActiveMessageBox(), 0u);
    EXPECT_TRUE(sim::Errors().empty());
}

// A box shown while another is up is the one that ok dismisses; the outer one stays
// until the next ok, and each WinMessageBox returns only when its own box went.
TEST_F(MessageBoxTest, BoxesNestAndOkDismissesTheInnermost) {
    Start("command 1\nok\ndump\nok\n");
    MakeFrame();
    std::vector<std::string> events;
    TheProbe().hook = [&](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM, MRESULT*) {
        if (msg == kShowBox) {
            events.push_back("outer up");
            WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "outer", "", 800, MB_OK);
            events.push_back("outer gone");
            return true;
        }
        if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 1) {
            events.push_back("inner up");
            WinMessageBox(HWND_DESKTOP, hwnd, "inner", "", 800, MB_OK);
            events.push_back("inner gone");
            return true;
        }
        return false;
    };
    WinSendMsg(client, kShowBox, 0, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"outer up", "inner up", "inner gone", "outer gone"}));
    EXPECT_EQ(sim::Errors(), std::vector<std::string>{});
}

TEST_F(MessageBoxTest, AtTheEndOfInputEveryBoxIsDismissedThenTheFrameClosed) {
    Start("command 1\n");
    MakeFrame();
    std::vector<std::string> events;
    TheProbe().hook = [&](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM, MRESULT*) {
        if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 1) {
            WinMessageBox(HWND_DESKTOP, hwnd, "one", "", 800, MB_OK);
            events.push_back("one gone");
            WinMessageBox(HWND_DESKTOP, hwnd, "two", "", 800, MB_OK);
            events.push_back("two gone");
            return true;
        }
        if (msg == WM_CLOSE) events.push_back("close");
        return false;
    };
    Run();
    EXPECT_EQ(events, (std::vector<std::string>{"one gone", "two gone", "close"}));
}

// A WM_QUIT that reaches the box's loop ends the box, and the loop outside ends too.
TEST_F(MessageBoxTest, QuitInsideABoxEndsTheBoxAndTheMainLoop) {
    Start("command 1\nclose\n");
    MakeFrame();
    USHORT answer = 0;
    TheProbe().hook = [&](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM, MRESULT*) {
        if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 1) {
            answer = WinMessageBox(HWND_DESKTOP, hwnd, "up", "", 800, MB_OK);
            return true;
        }
        return false;
    };
    Run();
    EXPECT_EQ(answer, MBID_ERROR) << "the user did not answer it";
    EXPECT_EQ(core::ActiveMessageBox(), 0u);
    EXPECT_EQ(TheProbe().Of(WM_CLOSE).size(), 1u);
}

TEST_F(MessageBoxTest, WithoutAnyInputABoxIsDismissedAtOnce) {
    sim::Reset();
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Line one\nline \"two\"", "", 800, MB_OK), MBID_OK);
    EXPECT_EQ(sim::Trace(), std::vector<std::string>{"msgbox desktop \"Line one\\nline \\\"two\\\"\""});
}

}  // namespace
}  // namespace kf::test
