#include "platform/shared/sound_tone.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The sound server's library is loaded at the first beep, not linked: linked, its
// two dozen libraries would cost the pad memory and start-up time for two beeps.
#if __has_include(<pulse/simple.h>)
#define KEYFLICK_PULSE 1
#include <dlfcn.h>
#include <pulse/simple.h>
#endif

namespace kf {

namespace {

#ifdef KEYFLICK_PULSE
constexpr int kRate = 44100;

// The four calls of libpulse-simple that a beep needs; all null when it is missing.
struct PulseSimple {
    decltype(&pa_simple_new) open = nullptr;
    decltype(&pa_simple_write) write = nullptr;
    decltype(&pa_simple_drain) drain = nullptr;
    decltype(&pa_simple_free) close = nullptr;
};

const PulseSimple& Pulse() {
    static const PulseSimple pulse = [] {
        PulseSimple p;
        void* lib = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);  // kept for the whole run
        if (!lib) return p;
        p.open = reinterpret_cast<decltype(p.open)>(dlsym(lib, "pa_simple_new"));
        p.write = reinterpret_cast<decltype(p.write)>(dlsym(lib, "pa_simple_write"));
        p.drain = reinterpret_cast<decltype(p.drain)>(dlsym(lib, "pa_simple_drain"));
        p.close = reinterpret_cast<decltype(p.close)>(dlsym(lib, "pa_simple_free"));
        if (!p.open || !p.write || !p.drain || !p.close) p = {};
        return p;
    }();
    return pulse;
}

// A sine of a phase in [0, 1), as two parabolas: as clean a tone as a beep needs, and it
// keeps the pad from loading the maths library for this alone (a third of a megabyte of
// resident memory, measured by bench/x11-startup).
double SineOfPhase(double phase) {
    const double half = phase < 0.5 ? phase * 2 : phase * 2 - 1;
    const double arch = 4 * half * (1 - half);
    return phase < 0.5 ? arch : -arch;
}

// A sine tone with 2 ms ramps at both ends, so that it starts and stops without a click.
std::vector<int16_t> Tone(int hz, int ms) {
    const size_t frames = static_cast<size_t>(kRate) * static_cast<size_t>(ms) / 1000;
    const size_t ramp = std::min(frames / 2, static_cast<size_t>(kRate / 500));
    std::vector<int16_t> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        double gain = 0.4;
        if (i < ramp) gain *= static_cast<double>(i) / static_cast<double>(ramp);
        if (frames - i <= ramp) gain *= static_cast<double>(frames - i) / static_cast<double>(ramp);
        const uint64_t cycle = static_cast<uint64_t>(hz) * i % static_cast<uint64_t>(kRate);
        const double phase = static_cast<double>(cycle) / kRate;
        samples[i] = static_cast<int16_t>(gain * 32767.0 * SineOfPhase(phase));
    }
    return samples;
}

}  // namespace

bool PlayTone(int hz, int ms) {
    if (hz <= 0 || ms <= 0) return true;
    const PulseSimple& pulse = Pulse();
    if (!pulse.open) return false;
    const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
    int error = 0;
    pa_simple* stream =
        pulse.open(nullptr, "Keyflick", PA_STREAM_PLAYBACK, nullptr, "beep", &format, nullptr, nullptr, &error);
    if (!stream) return false;
    const std::vector<int16_t> samples = Tone(hz, ms);
    const bool played = pulse.write(stream, samples.data(), samples.size() * sizeof(int16_t), &error) == 0 &&
                        pulse.drain(stream, &error) == 0;
    pulse.close(stream);
    return played;
}
#else
}  // namespace

bool PlayTone(int, int) { return false; }
#endif

}  // namespace kf
