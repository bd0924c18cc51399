// fuzz_actions.cpp - libFuzzer target for the simulated display's action reader: the
// pad itself (the steps of window/main.cpp) runs over a script of any content, once
// with the target prompt and once without, and must neither crash nor hang.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/pad_model.h"
#include "platform/pm.h"
#include "platform/sim/sim.h"
#include "window/window.h"

namespace {

// The pad's state that a run changes and SetDefaultButtons does not set back.
void FreshPad(bool prompt) {
    kf::SetDefaultButtons();
    kf::hwndTarget = 0;
    kf::hptr = 0;
    kf::setwin = 1;
    kf::promptflag = prompt ? 1 : 0;
    std::memset(kf::hwndB, 0, sizeof kf::hwndB);
}

void RunPad(const std::string& script, bool prompt) {
    kf::sim::Reset(script.c_str());
    FreshPad(prompt);
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, kf::kClientClass, kf::ClientWndProc, CS_SIZEREDRAW, 0);
    ULONG flags = 0x4C1B;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kf::kClientClass, "", 0, 0, 201, &client);
    WinSetWindowPos(frame, HWND_TOP, 0, 0, kf::winW, kf::winH, SWP_SIZE | SWP_SHOW);
    WinSetWindowText(frame, kf::szTitle);
    kf::AddSystemMenuItems(frame);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
    WinSetCapture(HWND_DESKTOP, 0);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The script is text up to its first NUL, as a C string hands it on.
    std::string script(reinterpret_cast<const char*>(data), size);
    script.resize(std::strlen(script.c_str()));
    RunPad(script, true);
    RunPad(script, false);
    return 0;
}
