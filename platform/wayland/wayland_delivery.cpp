#include "platform/wayland/wayland_delivery.h"

#include "platform/pm.h"
#include "platform/shared/char_message.h"
#include "platform/shared/code_page.h"
#include "platform/shared/debug_trace.h"
#include "platform/shared/end_signals.h"
#include "platform/shared/key_symbols.h"
#include "platform/wayland/wayland_keymap.h"
#include "virtual-keyboard-unstable-v1-client.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

namespace kf::wayland {

namespace {

constexpr uint32_t kKeyReleased = 0;  // wl_keyboard's key_state
constexpr uint32_t kKeyPressed = 1;
constexpr uint32_t kKeymapXkbV1 = 1;  // wl_keyboard's keymap_format

// More messages than this in one burst are sent without waiting for its end (a press
// posts at most 162).
constexpr size_t kBurstLimit = 512;

// An X11 client under XWayland reads the keymap lazily, when it gets to the keys, and
// one that is still reading a change when the next one comes can be left with a keymap
// that lacks the second (seen under load with xev: its keys arrived as NoSymbol).  A
// change of the keymap comes no sooner than this after the one before; text never
// changes it (wayland_keymap.h), so only runs of other keys wait.
constexpr auto kKeymapSpacing = std::chrono::milliseconds(100);

// The name that the keymaps of this keyboard bear, unlike those of any other keyboard:
// of another pad, of another delivery of this process, of a program started later with
// the same process id (the clock tells those apart).
std::string KeyboardOwner() {
    static std::atomic<unsigned> made{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return "keyflick-" + std::to_string(getpid()) + "-" + std::to_string(static_cast<unsigned long long>(ticks)) + "-" +
           std::to_string(++made);
}

}  // namespace

KeyDelivery::KeyDelivery(wl_display* display, zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat,
                         const CodePage& code_page)
    : display_(display), code_page_(code_page), keymap_(std::make_unique<PadKeymap>(&code_page, KeyboardOwner())) {
    if (!manager || !seat) return;
    keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
    Upload();
}

KeyDelivery::~KeyDelivery() {
    ReleaseAll();
    if (keyboard_ && !lost_)
        zwp_virtual_keyboard_v1_destroy(keyboard_);
    else if (keyboard_)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(keyboard_));
    if (!lost_) wl_display_flush(display_);
}

void KeyDelivery::Lost() {
    lost_ = true;
    burst_.clear();
    held_.clear();
}

uint32_t KeyDelivery::Now() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool KeyDelivery::Post(uint32_t mp1, uint32_t mp2) {
    burst_.push_back({mp1, mp2});
    if (burst_.size() >= kBurstLimit) Send();
    return CharMessage(mp1, mp2).NamesKey();
}

// The keysym that a message types (KeyOfMessage), 0 for none: a character's own (one
// that the pad's keymap can name), a virtual key's, or the US layout's of a scan code.
uint32_t KeyDelivery::KeysymOf(const Message& m, bool* from_char) {
    return KeysymOfMessage(code_page_, m.mp1, m.mp2, from_char);
}

uint32_t KeysymOfMessage(const CodePage& code_page, uint32_t mp1, uint32_t mp2, bool* from_char) {
    const CharMessage msg(mp1, mp2);
    const MessageKey key = KeyOfMessage(msg, code_page);
    *from_char = key.by == MessageKey::By::Character;
    switch (key.by) {
    case MessageKey::By::Character: return HasKeysymName(key.keysym) ? key.keysym : 0;
    case MessageKey::By::VirtualKey: return key.keysym;
    case MessageKey::By::ScanCode: return KeysymOfScanCode(key.scan, msg.Has(KC_SHIFT));
    case MessageKey::By::Nothing: break;
    }
    return 0;
}

// One upload before the burst's first key when it needs keysyms that the keymap
// lacks; then every message in order, and one flush.
void KeyDelivery::Send(bool flush) {
    if (burst_.empty()) return;
    std::vector<Message> burst;
    burst.swap(burst_);
    if (!keyboard_ || lost_) return;
    std::vector<uint32_t> needed;
    for (const Message& m : burst) {
        const CharMessage msg(m.mp1, m.mp2);
        if (!msg.NamesKey() || msg.Has(KC_KEYUP)) continue;
        bool from_char = false;
        const uint32_t ks = KeysymOf(m, &from_char);
        if (ks && std::find(needed.begin(), needed.end(), ks) == needed.end()) needed.push_back(ks);
    }
    const bool placed = keymap_->Place(needed);
    if (placed || replaced_) {
        PauseUntil(last_upload_ + kKeymapSpacing);  // an end signal cuts it short
        TraceLine("keymap upload %s %s", keymap_->Name().c_str(), placed ? "new-keys" : "replaced");
        Upload();
    }
    for (const Message& m : burst) {
        const CharMessage msg(m.mp1, m.mp2);
        if (!msg.NamesKey()) {
            ReleaseHeld();  // whatever is down comes up; nothing is typed
        } else if (msg.Has(KC_KEYUP)) {
            Release(m);
        } else {
            Press(m);
        }
    }
    if (flush) wl_display_flush(display_);
}

bool KeyDelivery::Resolve(const Message& m, Key* key) {
    const CharMessage msg(m.mp1, m.mp2);
    const ModifierMasks& masks = keymap_->Masks();
    bool from_char = false;
    const uint32_t ks = KeysymOf(m, &from_char);
    const uint32_t keycode = ks ? keymap_->Use(ks) : 0;
    if (!keycode) {
        if (from_char) LeftOut(msg.CharByte());
        return false;
    }
    uint32_t mods = (msg.Has(KC_CTRL) ? masks.ctrl : 0) | (msg.Has(KC_ALT) ? masks.alt : 0);
    if (from_char) {
        // The character decides; its key has one level, which Shift leaves alone.
        if (KeysymOfCharacter(code_page_, msg.CharByte()).ctrl) mods |= masks.ctrl;
    } else if (msg.Has(KC_SHIFT)) {
        mods |= masks.shift;
    }
    *key = {keycode, mods, from_char, msg.CharByte()};
    return true;
}

// The pad never chords: a key still down here lost its key-up (a "key" line with a
// key-down only), and it is released before anything else goes down.
void KeyDelivery::Press(const Message& m) {
    ReleaseHeld();
    Key key;
    if (!Resolve(m, &key)) return;
    SetMods(key.mods);
    SendKey(key, true);
    held_.push_back(key);
}

// The release goes to the very key that the press pressed, whatever this message
// names otherwise: the key-up of a string character names only the character, in the
// low byte, and the scan code of the blank for every byte from 0x80 up.  A key-up of
// a key that is not down is nothing on Wayland, and is not sent.
void KeyDelivery::Release(const Message& m) {
    const CharMessage msg(m.mp1, m.mp2);
    auto it = std::find_if(held_.begin(), held_.end(),
                           [&](const Key& k) { return k.from_char && k.character == msg.CharByte(); });
    if (it == held_.end()) {
        bool from_char = false;
        const uint32_t ks = KeysymOf(m, &from_char);
        const uint32_t keycode = ks ? keymap_->Find(ks) : 0;
        it = std::find_if(held_.begin(), held_.end(), [&](const Key& k) { return keycode && k.keycode == keycode; });
    }
    if (it == held_.end()) return;
    const Key key = *it;
    held_.erase(it);
    SendKey(key, false);
    if (held_.empty()) SetMods(0);
}

void KeyDelivery::ReleaseAll() {
    if (lost_ || !keyboard_) {
        held_.clear();
        return;
    }
    if (held_.empty() && mods_ == 0) return;
    ReleaseHeld();
    wl_display_flush(display_);
}

void KeyDelivery::ReleaseHeld() {
    for (const Key& key : held_) SendKey(key, false);
    held_.clear();
    SetMods(0);
}

void KeyDelivery::SendKey(const Key& key, bool down) {
    zwp_virtual_keyboard_v1_key(keyboard_, Now(), key.keycode - 8, down ? kKeyPressed : kKeyReleased);
}

void KeyDelivery::SetMods(uint32_t mods) {
    if (mods == mods_) return;
    zwp_virtual_keyboard_v1_modifiers(keyboard_, mods, 0, 0, 0);
    mods_ = mods;
}

// The keymap travels as a file: a memfd that the request passes on (libwayland sends
// a duplicate of the descriptor, so ours is closed at once).
void KeyDelivery::Upload() {
    const std::string& text = keymap_->Text();
    if (!keymap_->Valid()) return;  // the keys of the keymap before stay as they were
    const int fd = memfd_create("keyflick-keymap", MFD_CLOEXEC);
    if (fd < 0) return;
    const size_t size = text.size() + 1;  // with its terminating null, as XKB readers expect
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, text.c_str() + done, size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (done == size) {
        zwp_virtual_keyboard_v1_keymap(keyboard_, kKeymapXkbV1, fd, static_cast<uint32_t>(size));
        last_upload_ = std::chrono::steady_clock::now();
        replaced_ = false;
    }
    close(fd);
}

bool KeyDelivery::SeatKeymap(const char* text, size_t size) {
    const bool ours = keymap_->IsThis(text, size);
    replaced_ = !ours;
    TraceLine("seat keymap %s", ours ? "ours" : "other");
    return ours;
}

void KeyDelivery::LeftOut(uint8_t character) {
    if (told_left_out_[character]) return;
    told_left_out_[character] = true;
    std::fprintf(stderr, "keyflick: the character 0x%02X has no key in code page %s, so the pad left it out\n",
                 character, code_page_.name);
}

}  // namespace kf::wayland
