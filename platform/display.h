// display.h - what the window system (platform/core) asks of a display, and what a
// display hands back to it.
//
//   pad code  ->  pm.h / dos.h  ->  platform/core (every behaviour the platform defines)
//                                        |  this interface
//                          platform/sim  or  platform/x11  or  platform/wayland
//
// The core owns every window of ours: the tree, rectangles, texts, the queue, capture,
// focus, menus, message boxes.  A display only shows them, feeds input in, and reaches
// the windows of other applications ("foreign" windows: any handle that is not ours).
// Each executable's entry makes its display and hands it to the core (UseDisplay)
// before the first window is made: keyflick-sim the simulated one, keyflick the X11
// or the Wayland one (platform/choice).
//
// Coordinates are the platform's everywhere: origin at the bottom-left corner of the
// screen (or of the parent window), y growing upwards.
#pragma once

#include "platform/pm.h"

namespace kf {

// One call of a traced operation, made by the program's own code (never by the core's
// internals), handed to the call trace when one is set (UseCallTrace below).
enum class Op : uint8_t { MessageBox, PostMsg, SetFocus, SetCapture, SetPointer, Sleep, Beep };

struct Call {
    Op op;
    HWND hwnd = 0;               // PostMsg, SetFocus, SetCapture: the window named
    HWND owner = 0;              // MessageBox: the owner
    USHORT msg = 0;              // PostMsg
    MPARAM mp1 = 0;              // PostMsg
    MPARAM mp2 = 0;              // PostMsg
    HPOINTER ptr = 0;            // SetPointer
    ULONG ms = 0;                // Sleep, Beep
    USHORT hz = 0;               // Beep
    const char* text = nullptr;  // MessageBox: the text (zero-terminated)
};

// Input from the user (or the script), in the platform's terms.
enum class InputKind : uint8_t {
    Nothing,
    PointerMove,   // pt
    ButtonDown,    // button 1..3, pt, time
    ButtonUp,      // button 1..3, pt, time
    Command,       // hwnd receives WM_COMMAND with id, as from a push button
    MenuChoose,    // the item id of the system menu of frame hwnd was chosen
    Configure,     // top-level hwnd now lies at x, y (screen) with outer size w x h
    CloseRequest,  // the window manager asked top-level hwnd to close
    Repaint,       // hwnd needs repainting (whole window)
    BoxDismiss,    // message box hwnd was dismissed with OK
    CaptureLost,   // the display could not hold the mouse for hwnd, which had the capture
    EndOfInput,    // no further input will come
};

struct Input {
    InputKind kind = InputKind::Nothing;
    HWND hwnd = 0;
    POINTL pt{0, 0};  // screen coordinates of the pointer
    int button = 0;
    ULONG time = 0;  // milliseconds, for double-click detection
    USHORT id = 0;
    LONG x = 0, y = 0, w = 0, h = 0;
};

// Sizes of the frame controls that the core lays out inside a frame.
struct FrameMetrics {
    int border;    // sizing border on every side
    int titlebar;  // height of the title bar strip along the top, inside the border
};

class Display {
public:
    virtual ~Display() = default;

    // ---- screen and metrics ----
    virtual LONG ScreenWidth() = 0;
    virtual LONG ScreenHeight() = 0;
    virtual FrameMetrics Metrics() = 0;
    virtual ULONG DoubleClickTime() = 0;     // ms
    virtual LONG DoubleClickDistance() = 0;  // pixels

    // ---- our windows (the display reads the rest through platform/core/window_info.h) ----
    virtual void WindowCreated(HWND hwnd) = 0;
    virtual void WindowDestroyed(HWND hwnd) = 0;
    virtual void WindowChanged(HWND hwnd) = 0;  // position, size, visibility, text or font
    // Where the shell places a new top-level frame of outer size w x h: the bottom-left
    // corner in screen coordinates.
    virtual POINTL PlaceFrame(LONG w, LONG h) = 0;
    virtual void FillRect(HWND hwnd, const RECTL& rect, LONG color) = 0;  // window coords
    virtual void DrawButton(HWND hwnd) = 0;                               // a push button, from its view
    virtual void ShowMessageBox(HWND box) = 0;
    virtual void HideMessageBox(HWND box) = 0;

    // ---- input ----
    // Waits for the next input.  Returns false only when input has ended for good
    // (the same as an EndOfInput), after which the core dismisses message boxes and
    // closes the pad itself.
    virtual bool WaitInput(Input* in) = 0;
    virtual POINTL PointerPos() = 0;

    // ---- pointer, capture ----
    virtual void SetCapture(HWND hwnd) = 0;     // 0 releases
    virtual void SetPointer(HPOINTER ptr) = 0;  // the shape now in force

    // ---- the windows of other applications ----
    // The topmost thing at the screen point: a foreign window (the deepest one there,
    // children included, when fChildren), one of our top-level windows, or HWND_DESKTOP.
    virtual HWND WindowAt(POINTL pt, bool children) = 0;
    virtual bool IsForeign(HWND hwnd) = 0;
    virtual bool PostForeign(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) = 0;
    virtual void FocusForeign(HWND hwnd) = 0;
    // The keyboard to a top-level window of ours (a message box takes it on X11); a
    // display whose compositor gives a box the keys by itself (Wayland) has nothing
    // to ask for.
    virtual void FocusOurs(HWND toplevel) = 0;

    // ---- kernel ----
    virtual void Sleep(ULONG ms) = 0;
    virtual void Beep(USHORT hz, ULONG ms) = 0;
};

// The display that the core runs on, handed in once at start by the executable's
// entry (a test program: before its main, kf_sim_in_use), before any call into the
// core.  It stays in use until the program ends.
void UseDisplay(Display& display);
// That display.  Called before UseDisplay (a fault of the program, never of its
// input), it says so on standard error and aborts.
Display& TheDisplay();

// Who hears the program's own traced calls: the simulated display, which writes each
// as a line of its trace (keyflick-sim's output).  The real displays have no such
// trace and set none.  Null: none.
using CallTrace = void (*)(const Call& call);
void UseCallTrace(CallTrace trace);
// The core's: hands call to the trace that is set, if any.
void TraceCall(const Call& call);

}  // namespace kf
