// window.h - the pieces of the pad's client window, shared by the files of window/.
//
// ClientWndProc (client_window.cpp) is the one dispatcher; each of its cases calls
// one of the handlers below.  The executables' entries (cli/keyflick_main.cpp,
// cli/keyflick_sim_main.cpp) hand the core its display and use only RunPad.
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
#pragma once

#include "platform/pm.h"
#include "window/ids.h"

namespace kf {

// The class name of the pad's client window.
constexpr const char kClientClass[] = "KEYFLICK";

// ---- start-up and shutdown (run_pad.cpp) ----
// The program: the settings, the pad's windows, the message loop until the pad is
// closed, then everything taken down.  argv[1], when present, names the profile.
int RunPad(int argc, char** argv);
// The frame and its client (put in *client), sized and titled, with the pad's items
// in the system menu: the windows of the start-up, once the class is registered.
HWND CreatePad(HWND* client);

// The window procedure of class "KEYFLICK".
MRESULT ClientWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// ---- system menu (system_menu.cpp) ----
// Puts "~Target Another Window", "~About" and a separator at the top of the frame's
// system pull-down.
void AddSystemMenuItems(HWND frame);

// ---- commands (commands.cpp) ----
// Routes one WM_COMMAND: About, target selection, a button's keystrokes, then the
// focus hand-off.
void RunCommand(HWND client, USHORT command);
void ShowAbout();

// ---- button grid (grid.cpp) ----
void ShowPrompt();
void CreateButtons(HWND client);
void LayOutButtons(SHORT cx, SHORT cy);
void PaintClient(HWND client);

// ---- target selection (target_selection.cpp) ----
void StartSelection(HWND client);  // the end of WM_CREATE
void EnterSelection(HWND client);  // command 301 and a button-2 double click
MRESULT TrackTarget(HWND client);  // WM_MOUSEMOVE
void EndSelection();               // WM_BUTTON1UP

}  // namespace kf
