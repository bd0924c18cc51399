// display_in_use.cpp - the display that the core runs on, handed in by the entry, and
// the trace of the program's calls, when one is set.
#include <cstdio>
#include <cstdlib>

#include "platform/display.h"

namespace kf {
namespace {

Display* in_use = nullptr;
CallTrace call_trace = nullptr;

}  // namespace

void UseDisplay(Display& display) { in_use = &display; }

Display& TheDisplay() {
    if (in_use == nullptr) {
        std::fputs("keyflick: internal error: the window system was used before a display was handed to it\n", stderr);
        std::abort();
    }
    return *in_use;
}

void UseCallTrace(CallTrace trace) { call_trace = trace; }

void TraceCall(const Call& call) {
    if (call_trace != nullptr) call_trace(call);
}

}  // namespace kf
