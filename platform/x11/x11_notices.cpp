#include "platform/x11/x11_notices.h"

#include "platform/x11/x11_beep.h"

#include <cstdio>

namespace kf::x11 {

namespace {

// Lower and longer than the two short beeps that confirm a choice (1200 and 1600 Hz,
// 40 ms each), so that it is not taken for them.
constexpr int kBeepHz = 440;
constexpr int kBeepMs = 150;

unsigned Bit(Cause cause) { return 1u << static_cast<unsigned>(cause); }

}  // namespace

void Notices::Say(const char* line) {
    std::fputs(line, stderr);
    std::fflush(stderr);
    Beep(dpy_, kBeepHz, kBeepMs);
}

void Notices::Tell(Cause cause, const char* line) {
    if (told_ & Bit(cause)) return;
    told_ |= Bit(cause);
    Say(line);
}

void Notices::Clear(Cause cause) { told_ &= ~Bit(cause); }

}  // namespace kf::x11
