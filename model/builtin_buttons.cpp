// builtin_buttons.cpp - the 20 buttons the pad offers without a profile.
//
// Every built-in key-down carries the flag word 0x1006 (KC_TOGGLE | KC_SCANCODE |
// KC_VIRTUALKEY) and the repeat count 1; the key-up has 0x1146 (adds KC_LONEKEY and
// KC_KEYUP).  The character field is what the PC keyboard BIOS reports for the key:
// scan code in the high byte, character in the low byte.
#include <cstring>
#include <iterator>

#include "model/pad_model.h"

namespace kf {
namespace {

struct BuiltinKey {
    const char* label;
    UCHAR scan;    // hardware scan code, bits 24..31 of mp1
    USHORT chars;  // character field, bits 0..15 of mp2
    USHORT vkey;   // virtual key, bits 16..31 of mp2
};

constexpr BuiltinKey kBuiltins[] = {
    // label    scan  char field  virtual key
    {"PF1", 0x3B, 0x3B00, VK_F1},        {"PF2", 0x3C, 0x3C00, VK_F2},      {"PF3", 0x3D, 0x3D00, VK_F3},
    {"PF4", 0x3E, 0x3E00, VK_F4},        {"PF5", 0x3F, 0x3F00, VK_F5},      {"PF6", 0x40, 0x4000, VK_F6},
    {"PF7", 0x41, 0x4100, VK_F7},        {"PF8", 0x42, 0x4200, VK_F8},      {"PF9", 0x43, 0x4300, VK_F9},
    {"PF10", 0x44, 0x4400, VK_F10},      {"PF11", 0x57, 0x8500, VK_F11},    {"PF12", 0x58, 0x8600, VK_F12},
    {"Esc", 0x01, 0x011B, VK_ESC},       {"PgUp", 0x49, 0x49E0, VK_PAGEUP}, {"Enter", 0x1C, 0x1C0D, VK_ENTER},
    {"PgDn", 0x51, 0x51E0, VK_PAGEDOWN}, {"Up", 0x48, 0x48E0, VK_UP},       {"Right", 0x4D, 0x4DE0, VK_RIGHT},
    {"Left", 0x4B, 0x4BE0, VK_LEFT},     {"Down", 0x50, 0x50E0, VK_DOWN},
};

constexpr USHORT kBuiltinDownFlags = KC_TOGGLE | KC_SCANCODE | KC_VIRTUALKEY;
constexpr USHORT kBuiltinUpFlags = KC_TOGGLE | KC_LONEKEY | KC_KEYUP | KC_SCANCODE | KC_VIRTUALKEY;

constexpr ULONG KeyParam1(USHORT flags, UCHAR scan) {
    return static_cast<ULONG>(flags) | (1u << 16) | (static_cast<ULONG>(scan) << 24);
}

void SetRecord(BUTTONDEF& r, const char* label, ULONG mp1d, ULONG mp2d, ULONG mp1u, ULONG mp2u) {
    std::memset(r.label, 0, sizeof r.label);
    std::memcpy(r.label, label, std::strlen(label));  // the table's labels fit in 8
    r.mp1d = mp1d;
    r.mp2d = mp2d;
    r.mp1u = mp1u;
    r.mp2u = mp2u;
}

}  // namespace

void SetDefaultButtons() {
    SHORT n = 1;
    for (const BuiltinKey& k : kBuiltins) {
        ULONG mp2 = k.chars | (static_cast<ULONG>(k.vkey) << 16);
        SetRecord(btable[n++], k.label, KeyParam1(kBuiltinDownFlags, k.scan), mp2, KeyParam1(kBuiltinUpFlags, k.scan),
                  mp2);
    }
    for (; n < static_cast<SHORT>(std::size(btable)); ++n) SetRecord(btable[n], "        ", 0, 0, 0, 0);
}

}  // namespace kf
