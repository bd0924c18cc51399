// gnome_eis.h - a libei sender on the socket that the portal's ConnectToEIS hands out:
// binds the keyboard, keeps the compositor's keymap (xkbcommon) and presses the keys of
// that keymap.  The keymap is the compositor's: the pad cannot give it one of its own,
// so a keysym that it lacks cannot be typed at all.
//
// Keys sent right after the keyboard is resumed are lost without an error (mutter sets
// its virtual device up after it resumes ours): nothing is sent until kSettle after a
// resume, which a layout change (a new keyboard device) brings again.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct ei;
struct ei_device;
struct ei_seat;
struct xkb_context;
struct xkb_keymap;

namespace kf::gnome {

// One key of the compositor's keymap and the modifier keys that its level needs.
struct Stroke {
    uint32_t code = 0;           // evdev
    std::vector<uint32_t> mods;  // evdev codes of the modifier keys to hold, in order
};

class EisKeyboard {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kSettle = std::chrono::milliseconds(100);

    EisKeyboard();
    ~EisKeyboard();  // releases every key it holds
    EisKeyboard(const EisKeyboard&) = delete;
    EisKeyboard& operator=(const EisKeyboard&) = delete;

    bool Setup(int fd, std::string* error);  // takes the descriptor
    int Fd() const;
    // Handles what the server sent.  False once the server has disconnected.
    bool Dispatch();
    // Waits (dispatching) until the keyboard can be used or the deadline passes.
    bool WaitReady(int timeout_ms, std::string* error);
    bool Ready() const { return device_ != nullptr && emulating_; }
    bool Disconnected() const { return disconnected_; }
    // Waits until kSettle has passed since the keyboard was last resumed.
    void Settle();

    // The key of `keysym` with the modifiers of its level.  With more than one layout
    // in the keymap only a key that gives the keysym at the same level in every layout
    // is taken (the server does not tell which layout is in use).  *ambiguous says
    // that some layout has it, but not in that way.
    bool Find(uint32_t keysym, Stroke* out, bool* ambiguous) const;
    // The evdev code of a modifier key (Control_L, Alt_L), 0 when the keymap has none.
    uint32_t ModifierKey(uint32_t keysym) const;
    void Key(uint32_t evdev, bool press);  // one key event, sent at once
    // A round trip: true once the server has handled everything sent before it.
    bool Sync(int timeout_ms);
    int Layouts() const;
    // Takes a keymap in xkbcommon's text format, as the server hands it out.  False when
    // it does not compile (the pad then finds no key at all).
    bool UseKeymap(const std::string& text);

private:
    void TakeKeymap();

    struct ei* ei_ = nullptr;
    struct ei_seat* seat_ = nullptr;
    struct ei_device* device_ = nullptr;
    bool emulating_ = false;
    bool disconnected_ = false;
    uint32_t sequence_ = 0;
    uint64_t pong_ = 0;
    Clock::time_point resumed_at_{};
    std::vector<uint32_t> down_;  // the keys pressed and not yet released
    xkb_context* ctx_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
};

}  // namespace kf::gnome
