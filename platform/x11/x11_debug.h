// x11_debug.h - the display's debug lines on standard error, written only while the
// environment variable KEYFLICK_X_DEBUG is 1 (read once, at the first question).
#pragma once

namespace kf::x11 {

bool DebugOn();
// One line "keyflick: debug: ..." (printf format, no newline needed) when DebugOn().
void DebugLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kf::x11
