// wayland_delivery.h - how a WM_CHAR message for another client's window becomes a key
// event of the pad's virtual keyboard.
//
// This is the one place that decides how a key is sent on Wayland.  Each posted
// message becomes exactly one key-down or one key-up:
//   keysym   from the character (KC_CHAR), else the virtual key (KC_VIRTUALKEY), else
//            the scan code (KC_SCANCODE, the key of the US layout);
//   keycode  the key of the pad's own keymap that holds that keysym (wayland_keymap.h);
//   mods     Ctrl and Alt as the flags say, Ctrl for the control characters, Shift as
//            KC_SHIFT says for keys that are not characters; set by the modifiers
//            request right before the key-down, and cleared after its key-up.
//
// The messages posted without a pause between them are one burst: kept until the
// burst is sent, when the keymap takes the keysyms that it lacks in one upload, and
// the whole burst goes in one flush.  Which window gets the keys is the compositor's
// choice (the focused one): the caller makes sure that it is the target first.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

struct wl_display;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace kf {
struct CodePage;  // platform/shared/code_page.h
}

namespace kf::wayland {

class PadKeymap;

// The keysym that the key-down of a WM_CHAR message types, 0 for none: from the
// character (KC_CHAR, through the code page; from_char is then set), else the virtual
// key, else the scan code of the US layout.  Every key path of the display types this.
uint32_t KeysymOfMessage(const CodePage& code_page, uint32_t mp1, uint32_t mp2, bool* from_char);

class KeyDelivery {
public:
    // The keyboard is made at once, with the keymap uploaded (a keyboard that the
    // compositor learns of just before the keys lose the first of them).
    KeyDelivery(wl_display* display, zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat,
                const CodePage& code_page);
    ~KeyDelivery();  // releases every key that is still down
    KeyDelivery(const KeyDelivery&) = delete;
    KeyDelivery& operator=(const KeyDelivery&) = delete;

    // One message, to become one key event when its burst is sent.  False when the
    // message names no key.
    bool Post(uint32_t mp1, uint32_t mp2);
    bool Pending() const { return !burst_.empty(); }
    // Sends the burst posted so far in one flush (the keys still down stay down); with
    // flush false the caller flushes, after requests of its own that must travel with
    // the keys.
    void Send(bool flush = true);
    // Forgets the burst posted so far, sending nothing.
    void Drop() { burst_.clear(); }
    // Releases every key that is down, and flushes.
    void ReleaseAll();
    // The connection is lost: nothing more is sent (the compositor has released the
    // keyboard's keys with the keyboard itself).
    void Lost();

    // A keymap that the compositor announced on the seat's keyboards: the keymap of the
    // keyboard that the seat types with now.  Anything but the pad's own keymap as it
    // stands may mean that the pad's keyboard no longer has it (sway 1.7 puts the user's
    // layout on every keyboard of the seat, virtual ones too, when the layout changes,
    // and on a reload): the next burst uploads it again before its first key.  True
    // when it was the pad's own.
    bool SeatKeymap(const char* text, size_t size);
    bool KeymapReplaced() const { return replaced_; }

private:
    struct Message {
        uint32_t mp1, mp2;
    };
    struct Key {
        uint32_t keycode = 0;
        uint32_t mods = 0;
        bool from_char = false;  // the keysym came from the character
        uint8_t character = 0;   // that character
    };
    uint32_t KeysymOf(const Message& m, bool* from_char);
    bool Resolve(const Message& m, Key* key);
    void Press(const Message& m);
    void ReleaseHeld();  // within a burst: no flush of its own
    void Release(const Message& m);
    void SendKey(const Key& key, bool down);
    void SetMods(uint32_t mods);
    void Upload();
    void LeftOut(uint8_t character);
    static uint32_t Now();

    wl_display* display_;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    const CodePage& code_page_;
    std::unique_ptr<PadKeymap> keymap_;
    std::vector<Message> burst_;
    std::vector<Key> held_;
    uint32_t mods_ = 0;             // the modifiers as last sent
    bool told_left_out_[256] = {};  // the characters already reported
    std::chrono::steady_clock::time_point last_upload_{};
    bool lost_ = false;
    bool replaced_ = false;  // the seat announced a keymap that is not ours since our upload
};

}  // namespace kf::wayland
