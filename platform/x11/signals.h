// signals.h - SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C, the end of a session) end the
// pad as its Close does, so that it gives back what it borrowed from the server
// (keycodes) before it exits, with status 0.  A second such signal ends it at once; a
// signal that the pad was started ignoring stays ignored.
#pragma once

namespace kf::x11 {

// Installs the handlers; returns a descriptor that becomes readable when one of the
// signals has come (-1 when no pipe could be made: the signals then keep their
// default action).
int InstallEndSignals();
// Whether a signal has come since the last call (reads what the descriptor holds).
bool TakeEndSignal(int fd);

}  // namespace kf::x11
