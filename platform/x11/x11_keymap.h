// x11_keymap.h - from what a WM_CHAR message names to a keycode of the X server.
//
// Three ways to name a key: a character (through the code page to a keysym), a
// virtual key (a fixed table of keysyms), a scan code of set 1 (a fixed table of XKB
// key names, looked up in the server's keymap: never a keycode offset).  A keysym that
// the keymap lacks at its first two levels borrows a spare keycode, one that carries no
// keysym at all; borrowed keycodes are given back, exactly as they were, once they have
// not been used for a while (GiveBack) and when the Keymap ends.  The root window's
// mark (x11_lent_keys.h) tells other clients which keycodes are borrowed and by whom.
#pragma once

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/shared/key_symbols.h"
#include "platform/x11/x11_lent_keys.h"

namespace kf::x11 {

// The keysyms of characters and virtual keys, shared with the other displays.
using kf::CharacterKey;
using kf::KeysymOfCharacter;
using kf::KeysymOfVirtualKey;

// The XKB name of the key with a scan code of set 1 on the PC keyboard ("AC01" for
// 0x1E); null for codes without a key.
const char* XkbNameOfScanCode(uint8_t scan);

// Where a keysym can be typed: the keycode, whether Shift selects it, and the layout
// group (0 the first) that must be in force.
struct KeyPlace {
    KeyCode keycode = 0;
    bool shift = false;
    int group = 0;
};

class Keymap {
public:
    explicit Keymap(::Display* dpy);
    ~Keymap();  // restores every borrowed keycode, after its grace (see EndAtOnce)
    Keymap(const Keymap&) = delete;
    Keymap& operator=(const Keymap&) = delete;

    // Reads the server's keymap again (after a change made by another client).
    void Reload();

    // The keysym at level 1 or 2 (where Shift selects it) of any group, the first group
    // first and level 1 before level 2; borrowed keycodes included.
    bool Find(KeySym keysym, KeyPlace* place) const;
    // Find, and the use of a borrowed keycode is noted: the one used least recently is
    // the first to be given another keysym.
    bool Use(KeySym keysym, KeyPlace* place);
    bool IsBorrowed(KeySym keysym) const;

    // How many keysyms can stand on borrowed keycodes at once.
    size_t Capacity() const { return spare_.size() + borrowed_.size(); }

    // What BorrowAll could do: every keysym placed; or some not, because the keymap
    // has no spare keycode at all, or because other running pads hold all of them
    // (waited for a while first: they give theirs back when idle), or because the
    // server did not take the change; or the pad is ending.
    enum class Borrowing { Placed, NoSpare, HeldByOthers, Refused, Ending };

    // Puts every keysym of wanted (which the keymap lacks) on a keycode of its own, in
    // one change of the keymap: spare keycodes first, then borrowed ones used least
    // recently, never one whose keysym is in keep (needed by the same keystrokes).  A
    // client reads the keymap only when it gets to the events that need it, so a
    // borrowed keycode gets another keysym only kReuseAfter after its last use, and no
    // change is made before change_not_before (see KeyDelivery: a client that has just
    // started to read keys).  With no keycode left, the mark is looked through: what
    // ended pads left borrowed is given back, and live pads are waited for up to
    // kWaitForOthers.
    using Clock = std::chrono::steady_clock;
    static constexpr auto kReuseAfter = std::chrono::milliseconds(100);
    static constexpr auto kWaitForOthers = std::chrono::milliseconds(1500);  // kGiveBackAfter and some
    Borrowing BorrowAll(const std::vector<KeySym>& wanted, const std::vector<KeySym>& keep,
                        Clock::time_point change_not_before = {});

    // Gives every borrowed keycode back now, in one change (the caller has waited
    // until the target has read the events that used them: see kGiveBackAfter).  A
    // second: presses in quick succession keep their keycodes (a change of the keymap
    // makes every client read it anew, and a press right after one waits for that);
    // bench/x11-delivery measured 250 ms to make such presses half as fast again.
    static constexpr auto kGiveBackAfter = std::chrono::milliseconds(1000);
    void GiveBack();
    // The pad ends because the user asked it to in the middle of a string (its window
    // closed from outside): the keycodes are given back at the end without waiting
    // for the target to read the last of them, as on an end signal.  The rest of the
    // string is dropped anyway; at worst the target reads its last character as no
    // key at all.
    void EndAtOnce() { at_once_ = true; }
    // The last use of a borrowed keycode (meaningless while none is borrowed).
    Clock::time_point LastBorrowedUse() const { return last_borrowed_use_; }

    // Gives back what pads that have ended without doing so (killed outright) left
    // borrowed, as the mark tells; says so in the debug log.
    static void GiveBackWhatEndedPadsLeft(::Display* dpy);

    // The keycode of the key named by a scan code of set 1; 0 when there is none.
    KeyCode KeycodeOfScanCode(uint8_t scan) const;

    // The keys and the state bits of the three modifiers that messages can carry.
    KeyCode ShiftKey() const { return shift_key_; }
    KeyCode ControlKey() const { return control_key_; }
    KeyCode AltKey() const { return alt_key_; }
    unsigned AltMask() const { return alt_mask_; }

    size_t BorrowedCount() const { return borrowed_.size(); }

    // Whether an XKB notification with this serial tells of a change that we made
    // ourselves (BorrowAll, made with the server grabbed: no other client's change can
    // carry the same serial).
    bool IsOwnChange(unsigned long serial) const {
        return std::find(own_changes_.begin(), own_changes_.end(), serial) != own_changes_.end();
    }

private:
    struct Borrowed {
        KeyCode keycode;
        KeySym keysym;
        KeyShape before;  // how the key stood before it was borrowed
        Clock::time_point last_use;
    };
    struct Claim;
    struct Outcome;

    void ReadOthersLent();
    void ReadKeysyms();
    void ReadPlaces();
    void ReadKeyNames();
    void ReadModifiers();
    Outcome Change(std::vector<Claim>* claims, bool give_back_ended);
    std::vector<Lender> TakeEndedLines(LentMark* mark, size_t* held_by_others);
    void SayRefused(const std::vector<KeyCode>& refused);
    void TakeOutcome(const Outcome& outcome);

    ::Display* dpy_;
    std::unordered_map<KeySym, KeyPlace> places_;
    std::vector<KeyCode> spare_;  // keycodes without any keysym, not borrowed yet
    std::vector<Borrowed> borrowed_;
    std::vector<KeyCode> others_lent_;  // borrowed by other pads, as the mark says
    Clock::time_point last_borrowed_use_{};
    KeyCode by_scan_[128] = {};
    KeyCode shift_key_ = 0, control_key_ = 0, alt_key_ = 0;
    unsigned alt_mask_ = Mod1Mask;
    std::vector<unsigned long> own_changes_;  // the serials of our last changes
    OwnMark mark_;
    bool in_mark_ = false;                // the mark has a line of ours
    bool at_once_ = false;                // no grace at the end (EndAtOnce)
    std::vector<KeyCode> refusals_said_;  // keycodes that the server kept changed, said once
};

}  // namespace kf::x11
