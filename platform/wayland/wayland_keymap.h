// wayland_keymap.h - the keymap of the pad's virtual keyboard: one key per keysym.
//
// The pad's keyboard types with a keymap of its own, not the user's: every keysym
// that it types stands on a keycode of its own at a single level, so that no layout,
// no Shift level and no lock of the user's keyboard can change what a key means.  It
// starts with the keys of the built-in buttons and the printable ASCII characters;
// any other keysym that a burst needs takes a free keycode, or the one used least
// recently, and the keymap is uploaded again before that burst.  Keycodes stay at
// or below 255, the most that an X11 client (through XWayland) can read.
//
// Every keymap names itself: its symbols are "OWNER-N", N counting the keymaps that it
// has been, so that a keymap that a compositor passes on to its clients tells whether
// it is this one as it stands now (IsThis), and not another keyboard's, nor a layout
// that the compositor put in its place.
//
// The first keymap also holds every character of the code page: 23 + 95 + 128 keys
// fit in the 247 keycodes, so typing text never changes the keymap after start-up.
// That saves an upload per burst, and it matters to X11 clients: they read the keymap
// from XWayland lazily, and one that changes twice while a client is still reading the
// first change can leave that client with a keymap that it never reads again.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kf {
struct CodePage;  // platform/shared/code_page.h
}

namespace kf::wayland {

// The keycodes of the keymap (XKB's, the evdev code plus 8): 9 to 255.
constexpr uint32_t kFirstKeycode = 9;
constexpr uint32_t kLastKeycode = 255;
constexpr size_t kKeycodes = kLastKeycode - kFirstKeycode + 1;

// The keysym of the key with a scan code of set 1 on the US PC keyboard, at its
// shifted level when shift is set; 0 for codes without a key.
uint32_t KeysymOfScanCode(uint8_t scan, bool shift);

// Whether xkbcommon knows the keysym by a name that it reads back as the same keysym:
// only those can be written into a keymap's text.
bool HasKeysymName(uint32_t keysym);

// The modifier masks of the keymap's state (the modifiers request).
struct ModifierMasks {
    uint32_t shift = 0, ctrl = 0, alt = 0;
};

class PadKeymap {
public:
    // The built-in keys, printable ASCII, and the characters of the code page (none
    // when null); owner names this keymap among all others (a word of letters, digits
    // and dashes).
    explicit PadKeymap(const CodePage* page = nullptr, std::string owner = "keyflick");

    // The keycode that holds the keysym, 0 when none does; Use also marks it as used
    // now (least recently used keycodes are the first to take other keysyms).
    uint32_t Find(uint32_t keysym) const;
    uint32_t Use(uint32_t keysym);

    // Puts every keysym of needed that the keymap lacks on a keycode: free keycodes
    // first, then those used least recently, never one that holds a keysym of needed.
    // True when the keymap changed (it must be uploaded before the keys that need it).
    // A keysym that finds no keycode (more keysyms than keycodes) is left out.
    bool Place(const std::vector<uint32_t>& needed);

    // The keymap as XKB text, and checked by compiling it with xkbcommon (the masks of
    // Shift, Ctrl and Alt come from that); false when xkbcommon rejects it.
    const std::string& Text() const { return text_; }
    const ModifierMasks& Masks() const { return masks_; }
    bool Valid() const { return valid_; }
    // The name of the keymap as it stands now, and whether a keymap's text (as a
    // compositor passes it on: compiled and written out again) is this keymap now.
    const std::string& Name() const { return name_; }
    bool IsThis(const char* text, size_t size) const;

    size_t Size() const { return by_keysym_.size(); }

private:
    struct Slot {
        uint32_t keysym = 0;  // 0: free
        uint64_t last_use = 0;
    };
    void Build();

    Slot slots_[kKeycodes];
    std::unordered_map<uint32_t, uint32_t> by_keysym_;  // keysym -> keycode
    uint64_t clock_ = 0;
    std::string owner_, name_;
    unsigned long builds_ = 0;
    std::string text_;
    ModifierMasks masks_;
    bool valid_ = false;
};

}  // namespace kf::wayland
