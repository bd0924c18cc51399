// The queue: send against post, the order in which WinGetMsg hands messages out, the
// default handling of WM_CLOSE, and what the trace shows of it.
#include "tests/core/core_fixture.h"

namespace kf::test {
namespace {

class QueueTest : public CoreTest {};

constexpr USHORT kMine = 0x1000;

TEST_F(QueueTest, SendRunsTheProcedureAtOncePostWaitsForTheLoop) {
    Start();
    HWND w = WinCreateWindow(HWND_DESKTOP, "PROBE", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr);
    TheProbe().hook = [](HWND, USHORT msg, MPARAM mp1, MPARAM, MRESULT* result) {
        *result = msg == kMine ? mp1 + 1 : 0;
        return msg == kMine;
    };
    EXPECT_EQ(WinSendMsg(w, kMine, 41, 0), 42u);
    EXPECT_EQ(TheProbe().Of(kMine).size(), 1u);

    EXPECT_TRUE(WinPostMsg(w, kMine, 7, 8));
    EXPECT_EQ(TheProbe().Of(kMine).size(), 1u) << "a post must not call the procedure";
    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab, &q, 0, 0, 0));
    EXPECT_EQ(q.hwnd, w);
    EXPECT_EQ(q.msg, kMine);
    EXPECT_EQ(q.mp1, 7u);
    EXPECT_EQ(q.mp2, 8u);
    WinDispatchMsg(hab, &q);
    EXPECT_EQ(TheProbe().Of(kMine).size(), 2u);
}

TEST_F(QueueTest, PostedMessagesComeFirstInOrderThenPaintThenInput) {
    Start("command 5\n");
    MakeFrame();
    // Drain what the frame's creation queued (its first paint).
    TheProbe().seen.clear();
    WinPostMsg(client, kMine, 1, 0);
    WinPostMsg(client, kMine, 2, 0);
    WinPostMsg(client, kMine + 1, 3, 0);
    QMSG q;
    std::vector<std::pair<USHORT, MPARAM>> order;
    while (WinGetMsg(hab, &q, 0, 0, 0)) {
        order.emplace_back(q.msg, q.mp1);
        WinDispatchMsg(hab, &q);
    }
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(order[0], std::make_pair(kMine, MPARAM{1}));
    EXPECT_EQ(order[1], std::make_pair(kMine, MPARAM{2}));
    EXPECT_EQ(order[2], std::make_pair(static_cast<USHORT>(kMine + 1), MPARAM{3}));
    EXPECT_EQ(order[3].first, WM_PAINT);
    EXPECT_EQ(order[4], std::make_pair(WM_COMMAND, MPARAM{5}));
}

TEST_F(QueueTest, DefaultCloseQuitsTheLoop) {
    Start();
    HWND w = WinCreateWindow(HWND_DESKTOP, "PROBE", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr);
    WinPostMsg(w, WM_CLOSE, 0, 0);
    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab, &q, 0, 0, 0));
    EXPECT_EQ(q.msg, WM_CLOSE);
    WinDispatchMsg(hab, &q);
    EXPECT_FALSE(WinGetMsg(hab, &q, 0, 0, 0));
    EXPECT_EQ(q.msg, WM_QUIT);
}

TEST_F(QueueTest, PostIsTracedAndGoesToItsWindow) {
    struct Case {
        const char* name;
        int target;  // 0 none, 1 desktop, 2 foreign, 3 ours, 4 made up
        BOOL result;
        const char* line;
        bool queued;
    };
    const Case cases[] = {
        // name        target result  trace line                                        queued
        {"foreign", 2, TRUE, "post editor 0x007A 0x3B011006 0x00203B00", false},
        {"ours", 3, TRUE, "post client 0x007A 0x3B011006 0x00203B00", true},
        {"null", 0, TRUE, "post none 0x007A 0x3B011006 0x00203B00", true},
        {"desktop", 1, FALSE, "post desktop 0x007A 0x3B011006 0x00203B00", false},
        {"made up", 4, FALSE, "post 0x00C0FFEE 0x007A 0x3B011006 0x00203B00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        HWND editor = sim::DeclareWindow("editor", 400, 100, 300, 200);
        MakeFrame();
        HWND targets[] = {0, HWND_DESKTOP, editor, client, 0x00C0FFEE};
        sim::ClearTrace();
        EXPECT_EQ(WinPostMsg(targets[c.target], WM_CHAR, 0x3B011006, 0x00203B00), c.result);
        EXPECT_EQ(sim::Trace(), std::vector<std::string>{c.line});
        QMSG q;
        WinPostMsg(client, kMine, 0, 0);  // a marker after it
        ASSERT_TRUE(WinGetMsg(hab, &q, 0, 0, 0));
        EXPECT_EQ(q.msg == WM_CHAR, c.queued);
        WinTerminate(hab);
    }
}

// Only the program's own calls are traced: what the core posts, captures or sets on
// its own (a push button's WM_COMMAND, its capture while held) is not.
TEST_F(QueueTest, TheCoresOwnCallsAreNotTraced) {
    Start("press 1\n");
    TheProbe().hook = [](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT*) {
        if (msg == WM_CREATE)
            WinCreateWindow(hwnd, WC_BUTTON, "A", WS_VISIBLE, 0, 0, 50, 50, hwnd, HWND_TOP, 101, nullptr, nullptr);
        return false;
    };
    MakeFrame();
    sim::ClearTrace();
    Run();
    EXPECT_EQ(sim::Trace(), std::vector<std::string>{});
    ASSERT_EQ(TheProbe().Of(WM_COMMAND).size(), 1u);
}

TEST_F(QueueTest, MessagesForADestroyedWindowAreDropped) {
    Start();
    HWND w = WinCreateWindow(HWND_DESKTOP, "PROBE", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr);
    HWND other = WinCreateWindow(HWND_DESKTOP, "PROBE", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 2, nullptr, nullptr);
    WinPostMsg(w, kMine, 1, 0);
    WinPostMsg(other, kMine, 2, 0);
    WinDestroyWindow(w);
    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab, &q, 0, 0, 0));
    EXPECT_EQ(q.hwnd, other);
    EXPECT_EQ(q.mp1, 2u);
}

// With no input left the loop cannot wait for ever: the frame is closed, and a
// program that ignores the close still gets WM_QUIT.
TEST_F(QueueTest, EndOfInputClosesTheFrameThenQuits) {
    for (bool ignores_close : {false, true}) {
        SCOPED_TRACE(ignores_close ? "ignores WM_CLOSE" : "default WM_CLOSE");
        Start();
        MakeFrame();
        TheProbe().hook = [ignores_close](HWND, USHORT msg, MPARAM, MPARAM, MRESULT* result) {
            *result = 0;
            return ignores_close && msg == WM_CLOSE;
        };
        Run();
        EXPECT_EQ(TheProbe().Of(WM_CLOSE).size(), 1u);
        WinTerminate(hab);
    }
}

}  // namespace
}  // namespace kf::test
