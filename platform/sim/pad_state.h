// pad_state.h - the two pieces of the pad's own state that dump shows.  The only
// place where the simulated display knows of the pad (pad_state.cpp).
#pragma once

#include "platform/pm.h"

namespace kf::sim {

HWND PadTarget();     // the window the keystrokes go to
bool PadSelecting();  // target-selection mode is on

}  // namespace kf::sim
