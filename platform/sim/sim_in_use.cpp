// sim_in_use.cpp - compiled into each test program and fuzz target of the simulated
// display (kf_sim_in_use): the display is the core's before main runs, so that a test
// that never resets the simulation still has it.  keyflick-sim hands it in its entry.
#include "platform/sim/sim_display.h"

namespace {

const bool kHandedIn = (kf::sim::UseSim(), true);

}  // namespace
