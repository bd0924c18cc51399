// end_signals.h - SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C, the end of a session) end the
// pad as its Close does, so that it gives back what it borrowed from the window system
// (keycodes, held keys) before it exits, with status 0.  From the first such signal on, every
// wait of the display ends at once: a string being typed is cut short, a pause or a
// keycode's grace period is over.  A second signal changes nothing (the pad is
// already ending); a signal that the pad was started ignoring stays ignored.
#pragma once

#include <chrono>

namespace kf {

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

// The display's part for the end signals: installs the handlers when made, and tells
// the display's waits whether the pad is ending.
class EndSignals {
public:
    EndSignals() : fd_(InstallEndSignals()) {}
    // Looks for a signal that has come: true from the first one on.
    bool Check() {
        if (!ended_ && TakeEndSignal(fd_)) ended_ = true;
        return ended_;
    }
    // Whether a signal was seen by an earlier Check (a string already cut short stays
    // so; one that is being typed is cut at the next wait).
    bool Ended() const { return ended_; }
    // The descriptor to poll beside the display's connection, -1 for none.
    int Fd() const { return fd_; }

private:
    int fd_;
    bool ended_ = false;
};

}  // namespace kf
