// sound_tone.h - a tone of a given pitch and length through the sound server, for the
// beeps of every display.
#pragma once

namespace kf {

// Plays a sine tone of hz for ms milliseconds and returns when it is over; false when
// no sound server could be reached (the display then falls back to what it has).
bool PlayTone(int hz, int ms);

}  // namespace kf
