// sim.h - the simulated display: a 1024 x 768 screen of rectangles, windows of other
// applications declared by a script or a test, input from an action script, and a
// trace of the program's own platform calls (format: docs/keyflick-sim.md).
//
// keyflick-sim reads its actions from standard input and writes the trace to standard
// output; tests call Reset() with a script of their own and read Trace().
#pragma once

#include <string>
#include <vector>

#include "platform/pm.h"

namespace kf::sim {

// Starts the simulated window system afresh: no windows of ours or of others, an empty
// trace, and `actions` (one action a line) as the user's input; nullptr means no input
// at all, so every message box is dismissed at once.  The trace is then kept in memory
// only (not written to standard output).
void Reset(const char* actions = nullptr);

// Declares a window of another application, as the action "window NAME X Y W H [in PARENT]".
// A top-level window lies above all earlier ones and above the pad.
HWND DeclareWindow(const char* name, LONG x, LONG y, LONG w, LONG h, HWND parent = 0);

// The trace lines written so far (without line ends), and what went to standard error.
const std::vector<std::string>& Trace();
void ClearTrace();
const std::vector<std::string>& Errors();

}  // namespace kf::sim
