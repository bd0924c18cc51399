// main.cpp - Keyflick: a pad of push buttons that types keystrokes into another window.
//
// Start reading here, then read on:
//
//   window/run_pad.cpp           RunPad: start-up, the message loop, shutdown
//   window/client_window.cpp     ClientWndProc: which message goes where
//   window/grid.cpp              the prompt, the push buttons, their fonts and grid
//   window/target_selection.cpp  choosing the target window with the cross-hair
//   window/commands.cpp          what a button or a system-menu item does
//   window/system_menu.cpp       the pad's items in the system menu
//   window/ids.h                 the ids of the buttons, commands and resources
//   model/pad_model.h            the whole state of the pad; model/send_button.cpp
//                                turns a button into keystrokes
//   profile/profile.h            the profile that configures it, read once at start
//
// This is keyflick-sim's main, the pad on the simulated display as it is.  keyflick
// runs the same RunPad on X11 or Wayland behind its command line (cli/keyflick_main.cpp:
// --help, --version, --check, "--").
#include "window/window.h"

int main(int argc, char** argv) { return kf::RunPad(argc, argv); }
