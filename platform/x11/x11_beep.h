// x11_beep.h - DosBeep on X11.
#pragma once

#include <X11/Xlib.h>

namespace kf::x11 {

// A tone of hz for ms milliseconds, returning when it has been played: through the
// sound server where one runs, else the X bell with its pitch and duration set for
// this one ring and then restored.
void Beep(::Display* dpy, int hz, int ms);

}  // namespace kf::x11
