// keymap.h - from what a WM_CHAR message names to a keycode of the X server.
//
// Three ways to name a key: a character (through the code page to a keysym), a
// virtual key (a fixed table of keysyms), a scan code of set 1 (a fixed table of XKB
// key names, looked up in the server's keymap: never a keycode offset).  A keysym that
// the keymap lacks at its first two levels borrows a spare keycode, one that carries no
// keysym at all; borrowed keycodes are given back when the Keymap ends.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <chrono>
#include <unordered_map>
#include <vector>

namespace kf::x11 {

struct CodePage;

// The keysym that types a character byte of the code page; ctrl is set for the control
// characters that are typed as Ctrl plus a key (0x01 is Ctrl+a).  NoSymbol for the
// byte 0 and for bytes that stand for no character.
struct CharacterKey {
    KeySym keysym = NoSymbol;
    bool ctrl = false;
};
CharacterKey KeysymOfCharacter(const CodePage& page, uint8_t byte);

// The keysym of a virtual key (VK_ in platform/pm.h); NoSymbol for the mouse buttons
// and codes without a key.
KeySym KeysymOfVirtualKey(uint16_t vk);

// The XKB name of the key with a scan code of set 1 on the PC keyboard ("AC01" for
// 0x1E); null for codes without a key.
const char* XkbNameOfScanCode(uint8_t scan);

// Where a keysym can be typed: the keycode, and whether Shift selects it.
struct KeyPlace {
    KeyCode keycode = 0;
    bool shift = false;
};

class Keymap {
public:
    explicit Keymap(::Display* dpy);
    ~Keymap();  // restores every borrowed keycode
    Keymap(const Keymap&) = delete;
    Keymap& operator=(const Keymap&) = delete;

    // Reads the server's keymap again (after a change made by another client).
    void Reload();

    // The keysym at level 1 or 2 of group 1, borrowed keycodes included.
    bool Find(KeySym keysym, KeyPlace* place) const;

    // Find, else a spare keycode borrowed for the keysym.  A client reads the keymap
    // only when it gets to the events that need it, so a keycode is given a new keysym
    // only when every spare one is in use, and then the one used least recently, once
    // kReuseAfter has passed since that use.  No change of the keymap is made before
    // change_not_before (see KeyDelivery: a client that has just started to read keys).
    using Clock = std::chrono::steady_clock;
    static constexpr auto kReuseAfter = std::chrono::milliseconds(100);
    bool Place(KeySym keysym, KeyPlace* place, Clock::time_point change_not_before = {});

    // The keycode of the key named by a scan code of set 1; 0 when there is none.
    KeyCode KeycodeOfScanCode(uint8_t scan) const;

    // The keys and the state bits of the three modifiers that messages can carry.
    KeyCode ShiftKey() const { return shift_key_; }
    KeyCode ControlKey() const { return control_key_; }
    KeyCode AltKey() const { return alt_key_; }
    unsigned AltMask() const { return alt_mask_; }

    size_t BorrowedCount() const { return borrowed_.size(); }

private:
    struct Borrowed {
        KeyCode keycode;
        KeySym keysym;
        Clock::time_point last_use;
    };

    void ReadKeysyms();
    void ReadKeyNames();
    void ReadModifiers();
    bool Borrow(KeySym keysym, KeyCode* keycode, Clock::time_point change_not_before);
    bool Carries(KeyCode keycode, KeySym keysym);
    void SetKeysym(KeyCode keycode, KeySym keysym);
    void RestoreBorrowed();

    ::Display* dpy_;
    std::unordered_map<KeySym, KeyPlace> places_;
    std::vector<KeyCode> spare_;  // keycodes without any keysym, not borrowed yet
    std::vector<Borrowed> borrowed_;
    Clock::time_point last_borrowed_use_{};
    KeyCode by_scan_[128] = {};
    KeyCode shift_key_ = 0, control_key_ = 0, alt_key_ = 0;
    unsigned alt_mask_ = Mod1Mask;
};

}  // namespace kf::x11
