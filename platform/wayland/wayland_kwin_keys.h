// wayland_kwin_keys.h - keysyms as keys of the compositor's own keymap, for a key path
// that sends keycodes which the compositor reads through the user's layout (KWin's fake
// input): for each keysym, the key and level of the layout group in use that give it,
// and the modifier keys that select that level.
//
// A keysym that the group lacks has no stroke: the caller types nothing in its place.
// Where several keys give a keysym, the one with the fewest modifier keys wins, then the
// lowest keycode.  A level that only a locked modifier (Caps Lock) selects, or one behind
// a modifier that no key sets on its own, is not used, nor a keycode above 255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct xkb_context;
struct xkb_keymap;

namespace kf::wayland {

// The keys of one keysym, as evdev codes (the XKB keycode minus 8).
struct Stroke {
    uint32_t key = 0;
    uint32_t mods[4] = {};  // pressed before the key, in order, released after it
    int mod_count = 0;
};

class LayoutKeys {
public:
    LayoutKeys();
    ~LayoutKeys();
    LayoutKeys(const LayoutKeys&) = delete;
    LayoutKeys& operator=(const LayoutKeys&) = delete;

    // The keymap's XKB text (as wl_keyboard.keymap gives it); false, and no keys, when
    // xkbcommon rejects it.  The group goes back to the first.
    bool Load(const char* text, size_t size);
    bool Valid() const { return keymap_ != nullptr; }
    // The layout group that the seat types in now (wl_keyboard.modifiers).
    void SetGroup(uint32_t group);

    // The stroke of the keysym in the group in use; false when it has none.
    bool Find(uint32_t keysym, Stroke* stroke) const;
    // The key that sets Control, or Alt (Mod1), on its own; 0 when none does.
    uint32_t ControlKey() const { return control_key_; }
    uint32_t AltKey() const { return alt_key_; }
    // The name of the group in use ("English (US)"), "" without a keymap.
    std::string GroupName() const;
    // The names of every group, joined by ", ".
    std::string GroupNames() const;
    unsigned Groups() const;
    // Whether the stroke types the keysym in every group of the keymap: a client that
    // has not the keyboard focus is not told which group is in use, and a keymap of
    // several groups types the same stroke differently in each.
    bool SameInEveryGroup(const Stroke& stroke, uint32_t keysym) const;

private:
    void Build();

    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    uint32_t group_ = 0;
    std::unordered_map<uint32_t, Stroke> by_keysym_;  // of group_
    uint32_t control_key_ = 0, alt_key_ = 0;
};

}  // namespace kf::wayland
