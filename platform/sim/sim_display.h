// sim_display.h - the simulated display inside platform/sim: its state, shared by the
// display itself, the action reader, the trace writer and dump.
//
// Start reading at SimDisplay::WaitInput (sim_display.cpp): the core asks for input
// only when it has nothing else to do, so each action line is read exactly when every
// message of the line before has been handled.  actions.cpp turns a line into inputs
// (or carries out set-up and dump at once); trace_format.cpp writes the lines.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/display.h"
#include "window/ids.h"  // the pad's button and resource ids, which the trace names

namespace kf::sim {

// A window of another application, declared by the script or a test.
struct Foreign {
    std::string name;
    HWND hwnd = 0;
    HWND parent = 0;             // 0 for a top-level window
    RECTL screen{};              // on the screen: windows of others do not move
    std::vector<HWND> children;  // in declaration order: later ones lie above
};

// The simulated screen and its timing.
constexpr LONG kScreenWidth = 1024;
constexpr LONG kScreenHeight = 768;
constexpr FrameMetrics kMetrics{4, 20};
constexpr POINTL kFrameTopLeft{16, 752};
constexpr ULONG kDoubleClickTime = 500;   // ms
constexpr LONG kDoubleClickDistance = 4;  // pixels
// Each action line is a second after the one before, so separate actions never make a
// double click; the presses inside one dblclick2 are this far apart.
constexpr ULONG kActionTime = 1000;
constexpr ULONG kClickStep = 10;

class SimDisplay : public Display {
public:
    // ---- Display ----
    LONG ScreenWidth() override { return kScreenWidth; }
    LONG ScreenHeight() override { return kScreenHeight; }
    FrameMetrics Metrics() override { return kMetrics; }
    ULONG DoubleClickTime() override { return kDoubleClickTime; }
    LONG DoubleClickDistance() override { return kDoubleClickDistance; }
    void WindowCreated(HWND) override {}
    void WindowDestroyed(HWND) override {}
    void WindowChanged(HWND) override {}
    POINTL PlaceFrame(LONG w, LONG h) override;
    void FillRect(HWND, const RECTL&, LONG) override {}
    void DrawButton(HWND) override {}
    void ShowMessageBox(HWND) override {}
    void HideMessageBox(HWND) override {}
    bool WaitInput(Input* in) override;
    POINTL PointerPos() override { return pointer; }
    void SetCapture(HWND) override {}
    void SetPointer(HPOINTER) override {}
    HWND WindowAt(POINTL pt, bool children) override;
    bool IsForeign(HWND hwnd) override { return FindForeign(hwnd) != nullptr; }
    bool PostForeign(HWND hwnd, USHORT, MPARAM, MPARAM) override { return IsForeign(hwnd); }
    void FocusForeign(HWND) override {}
    void FocusOurs(HWND) override {}
    void Sleep(ULONG) override {}
    void Beep(USHORT, ULONG) override {}
    void Trace(const Call& call);  // one trace line for a call of the program's

    // ---- the simulation ----
    // Where trace lines and error lines go: into memory (tests) or to standard output
    // and standard error (keyflick-sim).
    bool to_memory = false;
    std::vector<std::string> trace;
    std::vector<std::string> errors;
    void Out(const std::string& line);
    void Error(const std::string& message);  // names the current input line

    // The script: a text of its own (tests), or standard input (keyflick-sim).
    bool from_stdin = true;
    std::string script;
    size_t script_pos = 0;
    long line_no = 0;
    bool input_ended = false;
    bool NextLine(std::string* line);

    std::deque<Input> pending;  // inputs of the current action not yet delivered
    POINTL pointer{0, 0};
    ULONG clock = 0;

    std::vector<Foreign> foreign;  // by handle order
    std::map<std::string, HWND> foreign_names;
    std::vector<HWND> foreign_tops;  // top-level windows in declaration order
    Foreign* FindForeign(HWND hwnd);
    Foreign* FindForeign(const std::string& name);
    // Declares a window; "" when it could, else why not.
    std::string Declare(const std::string& name, LONG x, LONG y, LONG w, LONG h, HWND parent, HWND* out);
};

SimDisplay& Sim();
// The simulated display handed to the core, with its trace of the program's calls
// (keyflick-sim's entry, Reset, and the test programs before main).
void UseSim();

// The pad's frame: our topmost frame window, 0 before it exists.
HWND PadFrame();

// actions.cpp: carries out one action line (inputs go to Sim().pending).
void CarryOut(const std::string& line);
// dump.cpp: the pad's state as dump lines.
void Dump();
// trace_format.cpp
std::string WindowName(HWND hwnd);
std::string Quoted(const std::string& text);
std::string FormatCall(const Call& call);

}  // namespace kf::sim
