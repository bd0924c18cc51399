#include "platform/x11/x11_beep.h"

#include "platform/shared/sound_tone.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace kf::x11 {

namespace {

// The X bell rings with the keyboard's bell pitch and duration: they are set for this
// ring and put back at once (the server reads them when it handles the bell request).
void RingXBell(::Display* dpy, int hz, int ms) {
    XKeyboardState saved{};
    XGetKeyboardControl(dpy, &saved);
    XKeyboardControl tone{};
    tone.bell_pitch = hz;
    tone.bell_duration = ms;
    XChangeKeyboardControl(dpy, KBBellPitch | KBBellDuration, &tone);
    XBell(dpy, 0);
    XKeyboardControl back{};
    back.bell_pitch = static_cast<int>(saved.bell_pitch);
    back.bell_duration = static_cast<int>(saved.bell_duration);
    XChangeKeyboardControl(dpy, KBBellPitch | KBBellDuration, &back);
    XFlush(dpy);
    // DosBeep returns when the tone is over; two beeps in a row are two tones.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

void Beep(::Display* dpy, int hz, int ms) {
    if (hz <= 0 || ms <= 0) return;
    if (!PlayTone(hz, ms)) RingXBell(dpy, hz, ms);
}

}  // namespace kf::x11
