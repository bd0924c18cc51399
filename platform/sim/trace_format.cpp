// trace_format.cpp - the trace lines: window names, pointer shapes, hexadecimal
// parameters and quoted texts, exactly as docs/keyflick-sim.md writes them.
#include <cstdio>

#include "platform/core/window_info.h"
#include "platform/sim/sim_display.h"

namespace kf::sim {

namespace {

// Builds the trace text for simulated calls. FormatCall chooses a line's leading word from the
// call's op and appends operands made by the helpers below it. Windows and pointers are written by
// role where one is known, so those parts of a line do not depend on handle values; other windows
// become fixed-width hexadecimal, other pointers plain words. Nothing is kept between calls: each
// line follows from the Call and from what the simulation and the core know of its handles at that
// moment.
std::string Hex8(ULONG value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

std::string Hex4(USHORT value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

std::string OwnWindowName(HWND hwnd, const core::WindowView& view) {
    switch (view.kind) {
    case core::Kind::Frame: return "frame";
    case core::Kind::Client: return "client";
    case core::Kind::TitleBar: return "titlebar";
    case core::Kind::SysMenu: return "sysmenu";
    case core::Kind::Button:
        // Buttons are numbered from one past kFirstButtonId: that id plus 3 gives "button3". An id
        // at or below the base would give zero or wrap, so it is written as a handle instead.
        if (view.id > kFirstButtonId) return "button" + std::to_string(view.id - kFirstButtonId);
        return Hex8(hwnd);
    default: return Hex8(hwnd);
    }
}

std::string PointerName(HPOINTER ptr) {
    core::PointerView view;
    if (!core::ViewPointer(ptr, &view)) return "other";
    if (view.kind == core::PointerKind::Arrow) return "arrow";
    if (view.kind == core::PointerKind::Resource && view.resource_id == kSelectionPointer) return "selection";
    return "other";
}

}  // namespace

// Handles that name none of these (a window already destroyed, a message box, a value
// made up by the program) are written as hexadecimal handles.
std::string WindowName(HWND hwnd) {
    if (hwnd == 0) return "none";
    if (hwnd == HWND_DESKTOP) return "desktop";
    // The simulation's own foreign windows are asked before the core, so a handle known to both
    // gets the foreign name.
    if (Foreign* w = Sim().FindForeign(hwnd)) return w->name;
    core::WindowView view;
    if (core::View(hwnd, &view)) return OwnWindowName(hwnd, view);
    return Hex8(hwnd);
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    // The unsigned type matters: a negative char would compare below 0x20 and print with its sign
    // extended. Byte 0xE9 comes out as the four characters \xE9.
    for (unsigned char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\x%02X", c);
                out += esc;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string FormatCall(const Call& call) {
    switch (call.op) {
    case Op::MessageBox:
        // A null text is traced like an empty one, as a bare pair of quotes.
        return "msgbox " + WindowName(call.owner) + " " + Quoted(call.text != nullptr ? call.text : "");
    case Op::PostMsg:
        return "post " + WindowName(call.hwnd) + " " + Hex4(call.msg) + " " + Hex8(LONGFROMMP(call.mp1)) + " " +
               Hex8(LONGFROMMP(call.mp2));
    case Op::SetFocus: return "focus " + WindowName(call.hwnd);
    case Op::SetCapture: return "capture " + WindowName(call.hwnd);
    case Op::SetPointer: return "pointer " + PointerName(call.ptr);
    case Op::Sleep: return "sleep " + std::to_string(call.ms);
    case Op::Beep: return "beep " + std::to_string(call.hz) + " " + std::to_string(call.ms);
    }
    return "";
}

}  // namespace kf::sim
