// signals.h - SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C, the end of a session) end the
// pad as its Close does, so that it gives back what it borrowed from the server
// (keycodes) before it exits, with status 0.  From the first such signal on, every
// wait of the display ends at once: a string being typed is cut short, a pause or a
// keycode's grace period is over.  A second signal changes nothing (the pad is
// already ending); a signal that the pad was started ignoring stays ignored.
#pragma once

#include <chrono>

namespace kf::x11 {

// Installs the handlers; returns a descriptor that becomes readable when one of the
// signals has come and stays readable from then on, so that a poll on it returns at
// once (-1 when no pipe could be made: the signals then keep their default action).
int InstallEndSignals();
// Whether an end signal has come (fd is the descriptor above; the answer is the same
// for any value, the descriptor only tells a caller what to poll).
bool TakeEndSignal(int fd);
// Sleeps until `until`, unless an end signal comes first (or has come already): false
// then, at once.  A plain sleep when the handlers were never installed.
bool PauseUntil(std::chrono::steady_clock::time_point until);

}  // namespace kf::x11
