// pad_state.cpp - reads the pad's target and selection flag for dump.
#include "platform/sim/pad_state.h"

#include "model/pad_model.h"

namespace kf::sim {

HWND PadTarget() { return kf::hwndTarget; }
bool PadSelecting() { return kf::setwin != 0; }

}  // namespace kf::sim
