// sim_display.cpp - the simulated display: the screen, the windows of other
// applications, the input of the action script, and the test interface of sim.h.
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "platform/core/core.h"
#include "platform/core/window_info.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_display.h"

namespace kf::sim {

namespace {

// Foreign windows are numbered from here: far below our handles (top bit set) and
// above the handles with a meaning of their own (HWND_DESKTOP ... HWND_BOTTOM).
constexpr HWND kFirstForeign = 0x00010000u;

bool Contains(const RECTL& r, POINTL pt) {
    return pt.x >= r.xLeft && pt.x < r.xRight && pt.y >= r.yBottom && pt.y < r.yTop;
}

bool IsReservedName(const std::string& name) {
    static const char* const kReserved[] = {"none", "desktop", "frame", "client", "titlebar", "sysmenu"};
    for (const char* reserved : kReserved)
        if (name == reserved) return true;
    if (name.rfind("button", 0) == 0 && name.size() > 6)
        return name.find_first_not_of("0123456789", 6) == std::string::npos;
    return name.rfind("0x", 0) == 0;  // the form in which other handles are written
}

}  // namespace

SimDisplay& Sim() {
    static SimDisplay display;
    return display;
}

void UseSim() {
    UseDisplay(Sim());
    UseCallTrace([](const Call& call) { Sim().Trace(call); });
}

HWND PadFrame() {
    HWND tops[64];
    size_t n = core::TopLevels(tops, std::size(tops));
    for (size_t i = 0; i < n; ++i) {
        core::WindowView view;
        if (core::View(tops[i], &view) && view.kind == core::Kind::Frame) return tops[i];
    }
    return 0;
}

void SimDisplay::Out(const std::string& line) {
    if (to_memory) {
        trace.push_back(line);
        return;
    }
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A test's own DeclareWindow comes before any line of the script has been read.
void SimDisplay::Error(const std::string& message) {
    std::string where = line_no > 0 ? "line " + std::to_string(line_no) + ": " : "";
    std::string line = "keyflick-sim: " + where + message;
    if (to_memory) {
        errors.push_back(line);
        return;
    }
    std::fputs(line.c_str(), stderr);
    std::fputc('\n', stderr);
}

void SimDisplay::Trace(const Call& call) { Out(FormatCall(call)); }

POINTL SimDisplay::PlaceFrame(LONG, LONG h) { return POINTL{kFrameTopLeft.x, kFrameTopLeft.y - h}; }

bool SimDisplay::NextLine(std::string* line) {
    if (from_stdin) return static_cast<bool>(std::getline(std::cin, *line));
    if (script_pos >= script.size()) return false;
    size_t end = script.find('\n', script_pos);
    if (end == std::string::npos) end = script.size();
    line->assign(script, script_pos, end - script_pos);
    script_pos = end + 1;
    return true;
}

// Delivers the next input of the current action, else reads lines until one gives
// input; false once the script has ended.
bool SimDisplay::WaitInput(Input* in) {
    while (pending.empty()) {
        std::string line;
        if (input_ended || !NextLine(&line)) {
            input_ended = true;
            *in = Input{InputKind::EndOfInput};
            return false;
        }
        ++line_no;
        clock += kActionTime;
        CarryOut(line);
    }
    *in = pending.front();
    pending.pop_front();
    if (in->kind == InputKind::PointerMove || in->kind == InputKind::ButtonDown || in->kind == InputKind::ButtonUp)
        pointer = in->pt;
    return true;
}

Foreign* SimDisplay::FindForeign(HWND hwnd) {
    if (hwnd < kFirstForeign || hwnd - kFirstForeign >= foreign.size()) return nullptr;
    return &foreign[hwnd - kFirstForeign];
}

Foreign* SimDisplay::FindForeign(const std::string& name) {
    auto it = foreign_names.find(name);
    return it == foreign_names.end() ? nullptr : FindForeign(it->second);
}

namespace {

// Children of children may lie far off the screen; their corners stay in range.
LONG Offset(LONG base, LONG by) {
    constexpr long long kFar = 1 << 30;
    return static_cast<LONG>(std::clamp<long long>(static_cast<long long>(base) + by, -kFar, kFar));
}

}  // namespace

std::string SimDisplay::Declare(const std::string& name, LONG x, LONG y, LONG w, LONG h, HWND parent, HWND* out) {
    if (IsReservedName(name)) return Quoted(name) + " is a name of the trace's own";
    if (FindForeign(name) != nullptr) return "a window " + Quoted(name) + " exists already";
    if (parent != 0 && FindForeign(parent) == nullptr) return "no such parent window";
    if (w < 0 || h < 0) return "a window cannot have a negative size";
    Foreign f;
    f.name = name;
    f.hwnd = kFirstForeign + static_cast<HWND>(foreign.size());
    f.parent = parent;
    POINTL origin{0, 0};
    if (Foreign* up = FindForeign(parent)) origin = POINTL{up->screen.xLeft, up->screen.yBottom};
    f.screen.xLeft = Offset(origin.x, x);
    f.screen.yBottom = Offset(origin.y, y);
    f.screen.xRight = Offset(f.screen.xLeft, w);
    f.screen.yTop = Offset(f.screen.yBottom, h);
    foreign_names[name] = f.hwnd;
    foreign.push_back(f);
    if (parent != 0)
        FindForeign(parent)->children.push_back(f.hwnd);
    else
        foreign_tops.push_back(f.hwnd);
    *out = f.hwnd;
    return "";
}

// Every foreign window lies above the pad, each newer one above the older ones.
HWND SimDisplay::WindowAt(POINTL pt, bool children) {
    for (auto it = foreign_tops.rbegin(); it != foreign_tops.rend(); ++it) {
        Foreign* w = FindForeign(*it);
        if (!Contains(w->screen, pt)) continue;
        while (children) {
            Foreign* inner = nullptr;
            for (auto c = w->children.rbegin(); c != w->children.rend() && inner == nullptr; ++c) {
                Foreign* child = FindForeign(*c);
                if (Contains(child->screen, pt)) inner = child;
            }
            if (inner == nullptr) break;
            w = inner;
        }
        return w->hwnd;
    }
    HWND tops[64];
    size_t n = core::TopLevels(tops, std::size(tops));
    for (size_t i = 0; i < n; ++i) {
        core::WindowView view;
        if (core::View(tops[i], &view) && view.visible && !view.minimized && Contains(core::ScreenRect(tops[i]), pt))
            return tops[i];
    }
    return HWND_DESKTOP;
}

}  // namespace kf::sim

namespace kf::sim {

void Reset(const char* actions) {
    SimDisplay& s = Sim();
    s = SimDisplay{};
    s.to_memory = true;
    s.from_stdin = false;
    s.script = actions != nullptr ? actions : "";
    UseSim();
    core::Reset();
}

HWND DeclareWindow(const char* name, LONG x, LONG y, LONG w, LONG h, HWND parent) {
    HWND hwnd = 0;
    std::string why = Sim().Declare(name != nullptr ? name : "", x, y, w, h, parent, &hwnd);
    if (!why.empty()) Sim().Error(why);
    return hwnd;
}

const std::vector<std::string>& Trace() { return Sim().trace; }
void ClearTrace() { Sim().trace.clear(); }
const std::vector<std::string>& Errors() { return Sim().errors; }

}  // namespace kf::sim
