// kernel.cpp - the pause and the beep: traced, then carried out by the display (the
// simulated display only records them).
#include "platform/core/core.h"
#include "platform/dos.h"

USHORT DosSleep(ULONG msec) {
    kf::Call call{kf::Op::Sleep};
    call.ms = msec;
    kf::TraceCall(call);
    kf::TheDisplay().Sleep(msec);
    return NO_ERROR;
}

USHORT DosBeep(USHORT frequency, USHORT duration) {
    kf::Call call{kf::Op::Beep};
    call.hz = frequency;
    call.ms = duration;
    kf::TraceCall(call);
    kf::TheDisplay().Beep(frequency, duration);
    return NO_ERROR;
}
