// core.h - the inside of the platform's window system, shared by the files of
// platform/core and by nothing else.
//
// Start reading here.  One State holds every window of ours, the window classes,
// the posted-message queue, capture, focus, pointers and the stack of message boxes.
// The public operations of pm.h are thin: a traced operation first hands the call to
// the display's Trace, then does its work through the internal functions below, which
// are never traced, so only the program's own calls show in the trace.
//
//   state.cpp         the State, handles, the window tree, Reset
//   views.cpp         window_info.h: what displays read
//   window_api.cpp    WinInitialize, classes, WinCreateWindow, positions, texts, ids
//   queue.cpp         send, post, WinGetMsg, WinDispatchMsg, the pump
//   input.cpp         display input to messages: mouse routing, double clicks
//   default_proc.cpp  WinDefWindowProc
//   frame.cpp         WinCreateStdWindow, the frame's procedure and layout
//   menu.cpp          menu windows: items, MM_ messages, choosing an item
//   button.cpp        the push button of WC_BUTTON
//   message_box.cpp   WinMessageBox and its modal loop
//   pointer.cpp       pointer shapes
//   focus_capture.cpp capture, focus, pointer position, window from point
//   paint.cpp         WinBeginPaint, WinFillRect, WinEndPaint
//   kernel.cpp        DosSleep, DosBeep
//   search_path.cpp   DosSearchPath over the host's files and environment
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/window_info.h"
#include "platform/display.h"
#include "platform/pm.h"

namespace kf {
struct BitmapImage;
}

namespace kf::core {

// The source of a WM_COMMAND, in the low 16 bits of mp2.
constexpr USHORT kCmdSrcPushButton = 1;
constexpr USHORT kCmdSrcMenu = 2;

struct MenuItem {
    USHORT id = 0;
    USHORT style = 0;
    USHORT attribute = 0;
    HWND submenu = 0;
    ULONG handle = 0;
    std::string text;
};

struct Window {
    HWND hwnd = 0;
    Kind kind = Kind::NotOurs;
    HWND parent = HWND_DESKTOP;
    HWND owner = 0;
    USHORT id = 0;
    ULONG style = 0;
    RECTL rect{};  // in the parent's coordinates
    bool visible = false;
    bool minimized = false;
    RECTL restore{};         // the rectangle before minimizing
    bool invalid = false;    // waits for WM_PAINT
    bool pressed = false;    // push button: shown held down
    bool tracking = false;   // push button: button 1 went down on it
    bool dismissed = false;  // message box: OK was chosen
    bool destroying = false;
    ULONG frame_flags = 0;  // frame: its creation flags
    PFNWP proc = nullptr;
    std::string text;
    std::string caption;
    std::string font;
    std::string class_name;
    std::vector<HWND> children;   // topmost first
    std::vector<MenuItem> items;  // menu windows
};

struct WindowClass {
    PFNWP proc = nullptr;
    ULONG style = 0;
};

struct Pointer {
    PointerKind kind = PointerKind::Unset;
    USHORT resource_id = 0;
    std::shared_ptr<BitmapImage> image;  // null when the resource could not be read
};

struct PaintSpace {
    HWND hwnd = 0;
};

// The last press of each mouse button, for double clicks.
struct LastPress {
    bool valid = false;
    HWND hwnd = 0;
    ULONG time = 0;
    POINTL pt{0, 0};
};

struct State {
    LHANDLE next_serial = 1;
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> toplevels;  // our top-level windows, topmost first
    std::map<std::string, WindowClass> classes;
    std::map<HPOINTER, Pointer> pointers;
    std::map<HPS, PaintSpace> spaces;
    std::deque<QMSG> queue;
    HWND capture = 0;
    HWND focus = 0;
    HPOINTER pointer = 0;     // the shape in force, 0 before any was set
    HPOINTER arrow = 0;       // the system arrow, made on first use
    std::vector<HWND> boxes;  // message boxes up, innermost last
    LastPress last_press[4];  // by button number 1..3
    bool input_ended = false;
    bool closed_at_end = false;
    ULONG clock = 0;  // time of the last input
};

State& S();
// Starts afresh: no windows, classes, messages, capture, focus or pointers.
void Reset();
LHANDLE NewHandle();

// ---- the window tree ----
Window* Find(HWND hwnd);
bool IsOurs(HWND hwnd);
HWND CreateWindowOf(Kind kind, HWND parent, HWND owner, USHORT id, ULONG style, const RECTL& rect, const char* text,
                    PFNWP proc, const std::string& class_name);
void DestroyWindowTree(HWND hwnd);
HWND TopLevelOf(HWND hwnd);
POINTL ScreenOrigin(HWND hwnd);  // bottom-left corner of hwnd on the screen
bool IsShowing(HWND hwnd);       // visible and not minimized, and every ancestor too
LONG Width(const RECTL& r);
LONG Height(const RECTL& r);
HWND ChildWithId(HWND parent, USHORT id);

// ---- position and size ----
// The work of WinSetWindowPos: moves, sizes, shows, hides, minimizes, restores.
// Sends WM_SIZE to windows of a registered class whose size changed, lays out a
// frame's controls, and tells the display.
bool SetPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, USHORT fs);
void Changed(HWND hwnd);     // tells the display that hwnd looks different now
void Invalidate(HWND hwnd);  // repaint: WM_PAINT for our procedures, DrawButton for buttons

// ---- messages ----
MRESULT Send(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
bool Post(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// One step of the message pump: a message taken, WM_QUIT taken, or something done
// that gave no message (an input without a message, a box dismissed).
enum class Pumped : uint8_t { Message, Quit, Nothing };
Pumped Pump(QMSG* out, HWND filter, USHORT first, USHORT last);
MRESULT Dispatch(const QMSG& msg);

// ---- input ----
void HandleInput(const Input& in);
void InvalidateTree(HWND hwnd);
// The steps that follow the end of input, one per call: dismiss the innermost box,
// else close our frames once, else WM_QUIT, so that no program can wait for ever.
Pumped AfterEndOfInput(QMSG* out);

// ---- procedures of the system classes ----
MRESULT DefaultProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT FrameProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT MenuProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT ButtonProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
void LayOutFrame(HWND frame);
HWND MakeSystemMenu(HWND frame, const RECTL& rect);
// Carries out the choice of menu item id in the system menu of frame.
bool ChooseMenuItem(HWND frame, USHORT id);

// ---- message boxes ----
void DismissBox(HWND box);

// ---- capture, focus, pointer ----
void SetCaptureTo(HWND hwnd);
void SetFocusTo(HWND hwnd);
void SetPointerTo(HPOINTER ptr);
HPOINTER ArrowPointer();
HWND WindowFromPoint(POINTL pt, bool children);
HWND DeepestFrom(HWND hwnd, POINTL pt);

}  // namespace kf::core
