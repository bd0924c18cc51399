#include "platform/wayland/wayland_keymap.h"

#include "platform/shared/key_symbols.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace kf::wayland {

namespace {

struct ScanKeysym {
    uint8_t scan;      // scan code set 1, make code
    uint32_t plain;    // keysym on the US layout
    uint32_t shifted;  // with Shift
};

const ScanKeysym scan_keysyms[] = {
    // scan  plain                    shifted
    {0x01, XKB_KEY_Escape, XKB_KEY_Escape},
    {0x02, '1', '!'},
    {0x03, '2', '@'},
    {0x04, '3', '#'},
    {0x05, '4', '$'},
    {0x06, '5', '%'},
    {0x07, '6', '^'},
    {0x08, '7', '&'},
    {0x09, '8', '*'},
    {0x0A, '9', '('},
    {0x0B, '0', ')'},
    {0x0C, '-', '_'},
    {0x0D, '=', '+'},
    {0x0E, XKB_KEY_BackSpace, XKB_KEY_BackSpace},
    {0x0F, XKB_KEY_Tab, XKB_KEY_ISO_Left_Tab},
    {0x10, 'q', 'Q'},
    {0x11, 'w', 'W'},
    {0x12, 'e', 'E'},
    {0x13, 'r', 'R'},
    {0x14, 't', 'T'},
    {0x15, 'y', 'Y'},
    {0x16, 'u', 'U'},
    {0x17, 'i', 'I'},
    {0x18, 'o', 'O'},
    {0x19, 'p', 'P'},
    {0x1A, '[', '{'},
    {0x1B, ']', '}'},
    {0x1C, XKB_KEY_Return, XKB_KEY_Return},
    {0x1D, XKB_KEY_Control_L, XKB_KEY_Control_L},
    {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'},
    {0x20, 'd', 'D'},
    {0x21, 'f', 'F'},
    {0x22, 'g', 'G'},
    {0x23, 'h', 'H'},
    {0x24, 'j', 'J'},
    {0x25, 'k', 'K'},
    {0x26, 'l', 'L'},
    {0x27, ';', ':'},
    {0x28, '\'', '"'},
    {0x29, '`', '~'},
    {0x2A, XKB_KEY_Shift_L, XKB_KEY_Shift_L},
    {0x2B, '\\', '|'},
    {0x2C, 'z', 'Z'},
    {0x2D, 'x', 'X'},
    {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'},
    {0x30, 'b', 'B'},
    {0x31, 'n', 'N'},
    {0x32, 'm', 'M'},
    {0x33, ',', '<'},
    {0x34, '.', '>'},
    {0x35, '/', '?'},
    {0x36, XKB_KEY_Shift_R, XKB_KEY_Shift_R},
    {0x37, XKB_KEY_KP_Multiply, XKB_KEY_KP_Multiply},
    {0x38, XKB_KEY_Alt_L, XKB_KEY_Alt_L},
    {0x39, ' ', ' '},
    {0x3A, XKB_KEY_Caps_Lock, XKB_KEY_Caps_Lock},
    {0x3B, XKB_KEY_F1, XKB_KEY_F1},
    {0x3C, XKB_KEY_F2, XKB_KEY_F2},
    {0x3D, XKB_KEY_F3, XKB_KEY_F3},
    {0x3E, XKB_KEY_F4, XKB_KEY_F4},
    {0x3F, XKB_KEY_F5, XKB_KEY_F5},
    {0x40, XKB_KEY_F6, XKB_KEY_F6},
    {0x41, XKB_KEY_F7, XKB_KEY_F7},
    {0x42, XKB_KEY_F8, XKB_KEY_F8},
    {0x43, XKB_KEY_F9, XKB_KEY_F9},
    {0x44, XKB_KEY_F10, XKB_KEY_F10},
    {0x45, XKB_KEY_Num_Lock, XKB_KEY_Num_Lock},
    {0x46, XKB_KEY_Scroll_Lock, XKB_KEY_Scroll_Lock},
    {0x47, XKB_KEY_KP_Home, XKB_KEY_KP_7},
    {0x48, XKB_KEY_KP_Up, XKB_KEY_KP_8},
    {0x49, XKB_KEY_KP_Prior, XKB_KEY_KP_9},
    {0x4A, XKB_KEY_KP_Subtract, XKB_KEY_KP_Subtract},
    {0x4B, XKB_KEY_KP_Left, XKB_KEY_KP_4},
    {0x4C, XKB_KEY_KP_Begin, XKB_KEY_KP_5},
    {0x4D, XKB_KEY_KP_Right, XKB_KEY_KP_6},
    {0x4E, XKB_KEY_KP_Add, XKB_KEY_KP_Add},
    {0x4F, XKB_KEY_KP_End, XKB_KEY_KP_1},
    {0x50, XKB_KEY_KP_Down, XKB_KEY_KP_2},
    {0x51, XKB_KEY_KP_Next, XKB_KEY_KP_3},
    {0x52, XKB_KEY_KP_Insert, XKB_KEY_KP_0},
    {0x53, XKB_KEY_KP_Delete, XKB_KEY_KP_Decimal},
    {0x56, '<', '>'},
    {0x57, XKB_KEY_F11, XKB_KEY_F11},
    {0x58, XKB_KEY_F12, XKB_KEY_F12},
};

// The keys of the built-in buttons, which the keymap holds from the start.
const uint32_t builtin_keysyms[] = {
    XKB_KEY_F1,     XKB_KEY_F2,    XKB_KEY_F3,        XKB_KEY_F4,   XKB_KEY_F5,     XKB_KEY_F6,
    XKB_KEY_F7,     XKB_KEY_F8,    XKB_KEY_F9,        XKB_KEY_F10,  XKB_KEY_F11,    XKB_KEY_F12,
    XKB_KEY_Escape, XKB_KEY_Prior, XKB_KEY_Return,    XKB_KEY_Next, XKB_KEY_Up,     XKB_KEY_Right,
    XKB_KEY_Left,   XKB_KEY_Down,  XKB_KEY_BackSpace, XKB_KEY_Tab,  XKB_KEY_Delete,
};

struct ContextDeleter {
    void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct KeymapDeleter {
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};

// One context for the checks of the whole run: it reads no file (the keymap includes
// none), so it needs neither the include path nor the environment.
xkb_context* CheckContext() {
    static const std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(
        static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
    return context.get();
}

std::string KeysymName(uint32_t keysym) {
    char name[64];
    if (xkb_keysym_get_name(keysym, name, sizeof name) <= 0) return {};
    return name;
}

}  // namespace

uint32_t KeysymOfScanCode(uint8_t scan, bool shift) {
    for (const ScanKeysym& key : scan_keysyms)
        if (key.scan == scan) return shift ? key.shifted : key.plain;
    return 0;
}

bool HasKeysymName(uint32_t keysym) {
    if (keysym == 0) return false;
    const std::string name = KeysymName(keysym);
    return !name.empty() && xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS) == keysym;
}

// Placed in the order in which they may be given up when a key outside them is
// needed: the upper half of the code page first, the built-in keys last.
PadKeymap::PadKeymap(const CodePage* page, std::string owner) : owner_(std::move(owner)) {
    std::vector<uint32_t> initial;
    if (page)
        for (int b = 0x80; b <= 0xFF; ++b) {
            const uint32_t ks = KeysymOfCharacter(*page, static_cast<uint8_t>(b)).keysym;
            if (ks && std::find(initial.begin(), initial.end(), ks) == initial.end()) initial.push_back(ks);
        }
    for (uint32_t c = 0x20; c < 0x7F; ++c) initial.push_back(c);
    initial.insert(initial.end(), std::begin(builtin_keysyms), std::end(builtin_keysyms));
    Place(initial);
}

uint32_t PadKeymap::Find(uint32_t keysym) const {
    const auto it = by_keysym_.find(keysym);
    return it == by_keysym_.end() ? 0 : it->second;
}

uint32_t PadKeymap::Use(uint32_t keysym) {
    const uint32_t keycode = Find(keysym);
    if (keycode) slots_[keycode - kFirstKeycode].last_use = ++clock_;
    return keycode;
}

bool PadKeymap::Place(const std::vector<uint32_t>& needed) {
    bool changed = false;
    for (uint32_t keysym : needed) {
        if (keysym == 0 || Find(keysym) || !HasKeysymName(keysym)) continue;
        // A free keycode, else the one used least recently whose keysym this burst
        // does not need.
        Slot* best = nullptr;
        for (Slot& slot : slots_) {
            if (slot.keysym == 0) {
                best = &slot;
                break;
            }
            if (std::find(needed.begin(), needed.end(), slot.keysym) != needed.end()) continue;
            if (!best || slot.last_use < best->last_use) best = &slot;
        }
        if (!best) continue;
        if (best->keysym) by_keysym_.erase(best->keysym);
        best->keysym = keysym;
        best->last_use = ++clock_;
        by_keysym_[keysym] = kFirstKeycode + static_cast<uint32_t>(best - slots_);
        changed = true;
    }
    if (changed || text_.empty()) Build();
    return changed;
}

// Every keycode is declared, free ones too, so that a keycode means the same key in
// every keymap of the run; each key has one level of type ONE_LEVEL, which no
// modifier changes.
void PadKeymap::Build() {
    name_ = owner_ + "-" + std::to_string(++builds_);
    std::string t;
    t.reserve(16384);
    t += "xkb_keymap {\nxkb_keycodes \"keyflick\" {\n  minimum = 8;\n  maximum = 255;\n";
    char line[128];
    for (uint32_t kc = kFirstKeycode; kc <= kLastKeycode; ++kc) {
        std::snprintf(line, sizeof line, "  <K%u> = %u;\n", kc, kc);
        t += line;
    }
    t += "};\nxkb_types \"keyflick\" {\n"
         "  virtual_modifiers NumLock;\n"
         "  type \"ONE_LEVEL\" {\n    modifiers = none;\n    level_name[Level1] = \"Any\";\n  };\n"
         // The X server wants the other three types that the core protocol requires,
         // though no key of ours uses them (XWayland ignores a keymap without them).
         "  type \"TWO_LEVEL\" {\n    modifiers = Shift;\n    map[Shift] = Level2;\n"
         "    level_name[Level1] = \"Base\";\n    level_name[Level2] = \"Shift\";\n  };\n"
         "  type \"ALPHABETIC\" {\n    modifiers = Shift+Lock;\n    map[Shift] = Level2;\n    map[Lock] = Level2;\n"
         "    level_name[Level1] = \"Base\";\n    level_name[Level2] = \"Caps\";\n  };\n"
         "  type \"KEYPAD\" {\n    modifiers = Shift+NumLock;\n    map[Shift] = Level2;\n    map[NumLock] = Level2;\n"
         "    level_name[Level1] = \"Base\";\n    level_name[Level2] = \"Number\";\n  };\n"
         "};\n"
         "xkb_compatibility \"keyflick\" {\n"
         "  interpret Any+AnyOf(all) {\n    action = SetMods(modifiers=modMapMods,clearLocks);\n  };\n};\n"
         "xkb_symbols \"";
    t += name_;
    t += "\" {\n";
    for (uint32_t kc = kFirstKeycode; kc <= kLastKeycode; ++kc) {
        const Slot& slot = slots_[kc - kFirstKeycode];
        if (slot.keysym == 0) continue;
        std::snprintf(line, sizeof line, "  key <K%u> { type = \"ONE_LEVEL\", symbols[Group1] = [ %s ] };\n", kc,
                      KeysymName(slot.keysym).c_str());
        t += line;
    }
    t += "};\n};\n";
    text_ = std::move(t);

    std::unique_ptr<xkb_keymap, KeymapDeleter> keymap(xkb_keymap_new_from_string(
        CheckContext(), text_.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    valid_ = keymap != nullptr;
    masks_ = {};
    if (!keymap) return;
    auto mask = [&](const char* name) {
        const xkb_mod_index_t i = xkb_keymap_mod_get_index(keymap.get(), name);
        return i == XKB_MOD_INVALID ? 0u : 1u << i;
    };
    masks_ = {mask(XKB_MOD_NAME_SHIFT), mask(XKB_MOD_NAME_CTRL), mask(XKB_MOD_NAME_ALT)};
}

// xkbcommon writes the section's name out as it read it: `xkb_symbols "NAME" {`.
bool PadKeymap::IsThis(const char* text, size_t size) const {
    const std::string needle = "xkb_symbols \"" + name_ + "\"";
    return std::search(text, text + size, needle.begin(), needle.end()) != text + size;
}

}  // namespace kf::wayland
