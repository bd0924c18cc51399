// client_results_test.cpp - what ClientWndProc returns for each message it handles
// (a move while selecting answers 1, everything else here 0), which the output of
// keyflick-sim cannot show, beside the calls each one makes.  Runs in process on the
// simulated display.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "model/pad_model.h"
#include "platform/sim/sim.h"
#include "window/window.h"

namespace kf {
namespace {

struct Step {
    const char* what;
    USHORT msg;
    MPARAM mp1;
    MRESULT result;
    std::vector<std::string> trace;
};

// One run through both states of target selection, in order: each step starts from
// the state the one before left.
const Step kSteps[] = {
    // what                           msg               mp1  result  trace
    {"move while selecting", WM_MOUSEMOVE, 0, 1, {"pointer selection"}},
    {"key typed into the pad", WM_CHAR, 0x3B011006, 0, {}},
    {"paint", WM_PAINT, 0, 0, {}},
    {"release ends the selection",
     WM_BUTTON1UP,
     0,
     0,
     {"capture none", "beep 1200 40", "beep 1600 40", "pointer arrow", "focus under"}},
    {"move while idle", WM_MOUSEMOVE, 0, 0, {}},
    {"release while idle", WM_BUTTON1UP, 0, 0, {"focus under"}},
    {"key typed while idle", WM_CHAR, 0x1E011005, 0, {}},
    {"double click of button 2", WM_BUTTON2DBLCLK, 0, 0, {"capture client", "pointer selection"}},
    {"command with no meaning", WM_COMMAND, 228, 0, {"focus under"}},
};

class ClientResults : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        SetDefaultButtons();
        promptflag = 0;
        numbuts = 0;  // every mouse message reaches the client itself
        HAB hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, kClientClass, ClientWndProc, CS_SIZEREDRAW, 0);
        frame_ = CreatePad(&client_);
        sim::DeclareWindow("under", 0, 0, 8, 8);  // under the pointer, which starts at (0, 0)
        sim::ClearTrace();
    }
    void TearDown() override { WinDestroyWindow(frame_); }

    HWND frame_ = NULLHANDLE;
    HWND client_ = NULLHANDLE;
};

TEST_F(ClientResults, EachMessageInBothStates) {
    for (const Step& s : kSteps) {
        sim::ClearTrace();
        EXPECT_EQ(WinSendMsg(client_, s.msg, s.mp1, 0), s.result) << s.what;
        EXPECT_EQ(sim::Trace(), s.trace) << s.what;
    }
}

}  // namespace
}  // namespace kf
