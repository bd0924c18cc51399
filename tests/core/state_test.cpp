// Capture, focus and pointers as the program sets them, painting, and a fresh start
// with every WinInitialize.
#include "resources/bitmap_array.h"
#include "tests/core/core_fixture.h"

namespace kf::test {
namespace {

// Calls the window API on a simulated display and checks the outcome from two sides: what the core
// queries report as the state now, and what the trace says was asked for, line by line. Tests call
// Start first, and MakeFrame where they need the frame and its client. Those that compare a whole
// trace clear it after the setup, as lines from the setup would break the match. Where a message
// matters, a hook on the probe answers it.
class StateTest : public CoreTest {};

TEST_F(StateTest, PointersAreTheArrowAndTheResourcesOwn) {
    Start();
    HPOINTER selection = WinLoadPointer(HWND_DESKTOP, 0, 200);
    HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
    EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE), arrow) << "one arrow";
    core::PointerView view;
    ASSERT_TRUE(core::ViewPointer(selection, &view));
    EXPECT_EQ(view.kind, core::PointerKind::Resource);
    EXPECT_EQ(view.resource_id, 200);
    ASSERT_NE(view.image, nullptr) << "pointer 200 is read from the built-in resources";
    EXPECT_EQ(view.image->width, 64);
    EXPECT_EQ(view.image->hotspot_x, 32);
    ASSERT_TRUE(core::ViewPointer(arrow, &view));
    EXPECT_EQ(view.kind, core::PointerKind::Arrow);

    sim::ClearTrace();
    WinSetPointer(HWND_DESKTOP, selection);
    EXPECT_EQ(core::CurrentPointer(), selection);
    WinSetPointer(HWND_DESKTOP, arrow);
    // The null handle and the icon below both trace as "pointer other"; only the selection pointer
    // and the arrow have names of their own.
    WinSetPointer(HWND_DESKTOP, 0);
    WinSetPointer(HWND_DESKTOP, WinLoadPointer(HWND_DESKTOP, 0, kPadIcon));
    EXPECT_EQ(sim::Trace(),
              (std::vector<std::string>{"pointer selection", "pointer arrow", "pointer other", "pointer other"}));
}

TEST_F(StateTest, FocusGoesToOursOrTheirsAndTheNullHandleLeavesIt) {
    Start();
    HWND editor = sim::DeclareWindow("editor", 400, 100, 300, 200);
    MakeFrame();
    sim::ClearTrace();
    WinSetFocus(HWND_DESKTOP, editor);
    EXPECT_EQ(core::Focus(), editor);
    // The trace records the request, not its effect: this call adds "focus none" although the
    // focus stays with editor.
    WinSetFocus(HWND_DESKTOP, 0);
    EXPECT_EQ(core::Focus(), editor);
    WinSetFocus(HWND_DESKTOP, client);
    EXPECT_EQ(core::Focus(), client);
    EXPECT_EQ(sim::Trace(), (std::vector<std::string>{"focus editor", "focus none", "focus client"}));
}

TEST_F(StateTest, CaptureIsOnlyForOurWindows) {
    Start();
    HWND editor = sim::DeclareWindow("editor", 400, 100, 300, 200);
    MakeFrame();
    sim::ClearTrace();
    EXPECT_TRUE(WinSetCapture(HWND_DESKTOP, client));
    // A refused capture is traced too, and client keeps the one it holds.
    EXPECT_FALSE(WinSetCapture(HWND_DESKTOP, editor));
    EXPECT_EQ(core::Capture(), client);
    EXPECT_TRUE(WinSetCapture(HWND_DESKTOP, 0));
    EXPECT_EQ(core::Capture(), 0u);
    EXPECT_EQ(sim::Trace(), (std::vector<std::string>{"capture client", "capture editor", "capture none"}));
}

TEST_F(StateTest, PaintCoversTheWholeWindowAndLeavesItValid) {
    Start();
    MakeFrame();
    RECTL update{};
    // The hook fills update by reference, so the rectangle can still be checked after the loop
    // ends.
    TheProbe().hook = [&](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT*) {
        if (msg != WM_PAINT) return false;
        HPS hps = WinBeginPaint(hwnd, 0, &update);
        EXPECT_TRUE(WinFillRect(hps, &update, CLR_WHITE));
        EXPECT_TRUE(WinEndPaint(hps));
        EXPECT_FALSE(WinFillRect(hps, &update, CLR_WHITE)) << "the space is gone after WinEndPaint";
        return true;
    };
    Run();
    EXPECT_EQ(TheProbe().Of(WM_PAINT).size(), 1u) << "painted once, then valid";
    EXPECT_EQ(update, (RECTL{0, 0, 112, 252}));
}

TEST_F(StateTest, SizingRepaintsTheClient) {
    Start("size 100 250\n");
    MakeFrame();
    Run();
    // One paint more than without the size action, which makes the client valid only until its
    // size changes.
    EXPECT_EQ(TheProbe().Of(WM_PAINT).size(), 2u);
    // The new size travels in mp2, width in the low half and height in the high: 100 and 250 give
    // 0x00FA0064.
    EXPECT_EQ(TheProbe().Of(WM_SIZE).back().mp2, MPFROM2SHORT(100, 250));
}

TEST_F(StateTest, EveryWinInitializeStartsClean) {
    Start();
    MakeFrame();
    // Capture, windows and a posted message are all left over when WinTerminate runs.
    WinSetCapture(HWND_DESKTOP, client);
    WinPostMsg(client, WM_CLOSE, 0, 0);
    WinTerminate(hab);
    EXPECT_EQ(core::TopLevels(nullptr, 0), 0u);
    hab = WinInitialize(0);
    EXPECT_EQ(core::Capture(), 0u);
    EXPECT_EQ(core::TopLevels(nullptr, 0), 0u);
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "PROBE", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 1, nullptr, nullptr), 0u)
        << "classes are registered anew";
}

TEST_F(StateTest, OurHandlesHaveTheTopBitSet) {
    Start();
    MakeFrame();
    for (HWND hwnd : {frame, client, WinWindowFromID(frame, FID_SYSMENU), WinWindowFromID(frame, FID_TITLEBAR)})
        EXPECT_NE(hwnd & 0x80000000u, 0u);
    HWND editor = sim::DeclareWindow("editor", 400, 100, 300, 200);
    EXPECT_EQ(editor & 0x80000000u, 0u);
    // Above HWND_BOTTOM, a handle can't be taken for a special value such as HWND_TOP.
    EXPECT_GT(editor, HWND_BOTTOM);
}

TEST_F(StateTest, ARefusingCreateMakesNoWindow) {
    Start();
    TheProbe().hook = [](HWND, USHORT msg, MPARAM, MPARAM, MRESULT* result) {
        *result = 1;
        // The 1 counts only where the hook returns true, so WM_CREATE alone is refused.
        return msg == WM_CREATE;
    };
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "PROBE", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 1, nullptr, nullptr), 0u);
    EXPECT_EQ(core::TopLevels(nullptr, 0), 0u);
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NOSUCH", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 1, nullptr, nullptr), 0u);
}

}  // namespace
}  // namespace kf::test
