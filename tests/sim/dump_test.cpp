// dump: the frame, the client, the push buttons in button-number order with their
// labels and fonts, the system menu's pull-down, the target and the selection flag.
#include "model/pad_model.h"
#include "tests/core/core_fixture.h"

namespace kf::test {
namespace {

class DumpTest : public CoreTest {
protected:
    // Both variables are globals that outlive a test, so they are put back here; otherwise the
    // next test would start with this one's target and selection state.
    void TearDown() override {
        kf::hwndTarget = 0;
        kf::setwin = 1;
        CoreTest::TearDown();
    }
};

TEST_F(DumpTest, DumpShowsThePadsState) {
    Start("dump\n");
    HWND editor = sim::DeclareWindow("editor", 400, 100, 300, 200);
    TheProbe().hook = [](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT*) {
        if (msg != WM_CREATE || core::FrameOfClient(hwnd) == 0) return false;
        // made out of order: dump lists them by button number
        HWND b2 = WinCreateWindow(hwnd, WC_BUTTON, "Two \"2\"", WS_VISIBLE, 56, 227, 56, 25, hwnd, HWND_TOP,
                                  kFirstButtonId + 2, nullptr, nullptr);
        // Made second but listed first, since the dump goes by button number and not by order of
        // creation.
        HWND b1 = WinCreateWindow(hwnd, WC_BUTTON, "PF1", WS_VISIBLE, 0, 227, 56, 25, hwnd, HWND_TOP,
                                  kFirstButtonId + 1, nullptr, nullptr);
        // The length 7 counts the six characters of the font name and the terminating zero. Only
        // this button gets a font, so the other one shows an empty string in the dump.
        WinSetPresParam(b1, PP_FONTNAMESIZE, 7, "8.Helv");
        (void)b2;
        return false;
    };
    MakeFrame();
    WinSetWindowText(frame, "Pad");
    HWND pulldown = core::SystemPulldown(frame);
    // Both items go in at position 0, so the one inserted last ends up on top: About, then the
    // separator, then the standard items.
    MENUITEM separator{0, MIS_SEPARATOR, 0, 0, 0, 0};
    MENUITEM about{0, MIS_TEXT, 0, kCmdAbout, 0, 0};
    WinSendMsg(pulldown, MM_INSERTITEM, MPFROMP(&separator), 0);
    WinSendMsg(pulldown, MM_INSERTITEM, MPFROMP(&about), MPFROMP("~About"));
    kf::hwndTarget = editor;
    kf::setwin = 0;
    // Cleared after the setup and just before Run, so that the trace holds nothing but what the
    // dump action writes.
    sim::ClearTrace();
    Run();
    // The frame line gives the outer size, 120 x 280, and the client line the inner one, 112 x
    // 252. Quotes inside a label are escaped as in other trace texts.
    EXPECT_EQ(sim::Trace(), (std::vector<std::string>{
                                "frame 16 472 120 280 \"Pad\"",
                                "client 112 252",
                                "button 1 0 227 56 25 \"PF1\" \"8.Helv\"",
                                "button 2 56 227 56 25 \"Two \\\"2\\\"\" \"\"",
                                "menu 300 \"~About\"",
                                "menu separator",
                                "menu 32776 \"~Restore\"",
                                "menu 32769 \"~Move\"",
                                "menu 32768 \"~Size\"",
                                "menu 32770 \"Mi~nimize\"",
                                "menu 32772 \"~Close\"",
                                "target editor",
                                "selecting NO",
                            }));
}

TEST_F(DumpTest, WithoutAFrameOnlyTheTargetShows) {
    Start("dump\n");
    // No frame is made here, so the lines for frame, client, buttons and menu must be absent
    // rather than empty.
    kf::hwndTarget = 0;
    kf::setwin = 1;
    Run();
    EXPECT_EQ(sim::Trace(), (std::vector<std::string>{"target none", "selecting YES"}));
}

}  // namespace
}  // namespace kf::test
