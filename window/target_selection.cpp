// target_selection.cpp - choosing the window that the keystrokes go to.
//
// While setwin is 1 the client holds the mouse capture and shows the cross-hair
// (pointer 200), and every mouse move makes the deepest window under the pointer, of
// whatever application, the target.  Releasing mouse button 1 ends the mode with two
// beeps and hands the focus to the target.  The mode is on from the start and is
// entered again by command 301 or a double click of mouse button 2 on the client.
#include "model/pad_model.h"
#include "platform/dos.h"
#include "window/window.h"

namespace kf {
namespace {

struct Tone {
    USHORT hertz;
    USHORT ms;
};
// The two beeps that confirm the choice, in the order they sound.
constexpr Tone kChosenTones[] = {
    // hertz  ms
    {1200, 40},
    {1600, 40},
};

}  // namespace

// setwin is already 1 from the program's start; only the capture and the pointer begin here.
void StartSelection(HWND client) {
    WinSetCapture(HWND_DESKTOP, client);
    hptr = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kSelectionPointer);
    WinSetPointer(HWND_DESKTOP, hptr);
}

// Entering the mode while it is on sets the capture and the pointer again; harmless.
void EnterSelection(HWND client) {
    WinSetCapture(HWND_DESKTOP, client);
    WinSetPointer(HWND_DESKTOP, hptr);
    setwin = 1;
}

// The position is read when the move is handled, not taken from the message.  Nothing
// is excluded: the pad's own windows can become the target like any other.  The mode
// lasts only while the client holds the capture: when the display could not keep the
// mouse (another program holds it), the window system took the capture back and
// sends this move, and the mode is over with nothing chosen.
MRESULT TrackTarget(HWND client) {
    if (setwin != 0 && WinQueryCapture(HWND_DESKTOP) != client) setwin = 0;
    if (setwin == 0) return 0;
    POINTL pt;
    WinQueryPointerPos(HWND_DESKTOP, &pt);
    hwndTarget = WinWindowFromPoint(HWND_DESKTOP, &pt, TRUE, FALSE);
    WinSetPointer(HWND_DESKTOP, hptr);
    return 1;
}

// The target is the window found at the last move; a release without a move keeps
// the former one.  The focus hand-off runs whether or not the mode was on.
void EndSelection() {
    if (setwin != 0) {
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        for (const Tone& t : kChosenTones) DosBeep(t.hertz, t.ms);
        WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
        setwin = 0;
    }
    FocusTarget();
}

}  // namespace kf
