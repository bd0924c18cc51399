// keywords.h - the handlers of the twelve profile keywords.
#pragma once

#include "profile/profile_line.h"

namespace kf {

// Runs the handler of code (from LookupKeyword) on the line; the unknown code reports
// the line.  A handler may set pl.stop.
void RunKeyword(SHORT code, ProfileLine& pl);

}  // namespace kf
