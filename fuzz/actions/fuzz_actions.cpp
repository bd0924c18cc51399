// fuzz_actions.cpp - libFuzzer target for the simulated display's action reader: the
// pad itself (RunPad, as main starts it) runs over a script of any content, once
// with the target prompt and once without, and must neither crash nor hang.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/pad_model.h"
#include "platform/sim/sim.h"
#include "window/window.h"

namespace {

// The pad's state that a run changes and RunPad does not set back.
void FreshPad(bool prompt) {
    kf::hwndTarget = 0;
    kf::hptr = 0;
    kf::setwin = 1;
    kf::promptflag = prompt ? 1 : 0;
    std::memset(kf::hwndB, 0, sizeof kf::hwndB);
}

void RunScript(const std::string& script, bool prompt) {
    kf::sim::Reset(script.c_str());
    FreshPad(prompt);
    char program[] = "keyflick-sim";
    char* argv[] = {program, nullptr};
    kf::RunPad(1, argv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The script is text up to its first NUL, as a C string hands it on.
    std::string script(reinterpret_cast<const char*>(data), size);
    script.resize(std::strlen(script.c_str()));
    RunScript(script, true);
    RunScript(script, false);
    return 0;
}
