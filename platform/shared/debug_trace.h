// debug_trace.h - the pad's debug trace: what the display did that no window shows,
// one line per thing, for a person who wants to know why a key went where it went (and
// for the tests, which read it instead of guessing from the outside).
//
// KEYFLICK_TRACE names a file; when it is set, the display appends one line to it for
// each event it traces, written whole with one write() to a file opened for appending,
// so that a reader never sees half a line or a hole.  A line is
//
//   MICROSECONDS WORD...
//
// MICROSECONDS is the wall clock (CLOCK_REALTIME) in microseconds since the epoch, the
// clock of `date +%s%6N` and of bash's EPOCHREALTIME; the words say what happened (the
// display's own documentation lists its lines).  Unset or empty, nothing is traced and
// a trace call costs one test of a flag.  A file that cannot be opened is said once on
// standard error, and the pad runs on untraced.
#pragma once

namespace kf {

// Whether the trace is on (KEYFLICK_TRACE is read at the first call).
bool TraceOn();
// Appends one line, printf-formatted, with its time stamp and a newline; nothing when
// the trace is off.  A line longer than 480 bytes is cut there.
void TraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kf
