// commands.cpp - what a WM_COMMAND of the client does.
//
// The push button of button n sends 100 + n; the two items the pad adds to the
// system menu send 300 and 301.  Whatever the command, the focus then goes back to
// the target, so that a press on the pad never leaves the keyboard with the pad.
#include "model/pad_model.h"
#include "window/window.h"

namespace kf {
namespace {

constexpr USHORT kLastButtonCmd = kFirstButtonId + kMaxButton;

bool IsButtonCommand(USHORT command) { return command > kFirstButtonId && command <= kLastButtonCmd; }

}  // namespace

void RunCommand(HWND client, USHORT command) {
    if (command == kCmdAbout)
        ShowAbout();
    else if (command == kCmdTargetWindow)
        EnterSelection(client);
    if (IsButtonCommand(command)) SendButton(client, static_cast<SHORT>(command - kFirstButtonId));
    FocusTarget();
}

}  // namespace kf
