// keyflick_sim_main.cpp - the keyflick-sim executable: the pad on the simulated display.
//
// It takes its first argument as the profile, as the pad always has, and has no
// options of its own; keyflick puts its command line in front of the same RunPad
// (keyflick_main.cpp).  Where to read on: window/window.h.
#include "platform/sim/sim_display.h"
#include "window/window.h"

int main(int argc, char** argv) {
    kf::sim::UseSim();
    return kf::RunPad(argc, argv);
}
