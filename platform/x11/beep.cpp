#include "platform/x11/beep.h"

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#ifdef KEYFLICK_PULSE
#include <pulse/simple.h>
#endif

namespace kf::x11 {

namespace {

#ifdef KEYFLICK_PULSE
constexpr int kRate = 44100;

// A sine tone with 2 ms ramps at both ends, so that it starts and stops without a click.
std::vector<int16_t> Tone(int hz, int ms) {
    const size_t frames = static_cast<size_t>(kRate) * static_cast<size_t>(ms) / 1000;
    const size_t ramp = std::min(frames / 2, static_cast<size_t>(kRate / 500));
    std::vector<int16_t> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        double gain = 0.4;
        if (i < ramp) gain *= static_cast<double>(i) / static_cast<double>(ramp);
        if (frames - i <= ramp) gain *= static_cast<double>(frames - i) / static_cast<double>(ramp);
        samples[i] = static_cast<int16_t>(gain * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * i / kRate));
    }
    return samples;
}

// Plays the tone through the sound server; false when none could be reached.
bool PlayThroughSoundServer(int hz, int ms) {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
    int error = 0;
    pa_simple* stream =
        pa_simple_new(nullptr, "Keyflick", PA_STREAM_PLAYBACK, nullptr, "beep", &spec, nullptr, nullptr, &error);
    if (!stream) return false;
    const std::vector<int16_t> samples = Tone(hz, ms);
    const bool played = pa_simple_write(stream, samples.data(), samples.size() * sizeof(int16_t), &error) == 0 &&
                        pa_simple_drain(stream, &error) == 0;
    pa_simple_free(stream);
    return played;
}
#else
bool PlayThroughSoundServer(int, int) { return false; }
#endif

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
    if (!PlayThroughSoundServer(hz, ms)) RingXBell(dpy, hz, ms);
}

}  // namespace kf::x11
