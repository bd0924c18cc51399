// gnome_eis.cpp - see gnome_eis.h.
#include "platform/gnome/gnome_eis.h"

#include <libei.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace kf::gnome {
namespace {

// Feeds key presses to the compositor over a libei connection and looks up, in the keymap the
// server sends, which key and modifiers give a keysym. Server events drive the state: Dispatch
// binds the seat, takes the keyboard with its keymap, and marks it usable on resume. Setup has to
// come first, then WaitReady, which pumps Dispatch until keys can be sent; Sync pumps it too while
// it waits for a pong. Key and the destructor share the list of held keys, so that nothing stays
// pressed at the end.
constexpr uint32_t kEvdevOffset = 8;  // an xkb keycode is the evdev code + 8
constexpr xkb_level_index_t kLevels = 4;

// Clamped at 0 because poll takes a negative timeout as "wait for ever". Fractions are cut off:
// 0.6 ms left gives 0, which the callers treat as the deadline having passed.
int MsLeft(EisKeyboard::Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - EisKeyboard::Clock::now());
    return static_cast<int>(std::max<long>(left.count(), 0));
}

}  // namespace

EisKeyboard::EisKeyboard() : ctx_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

EisKeyboard::~EisKeyboard() {
    if (device_ != nullptr) {
        if (emulating_ && !disconnected_) {
            // Newest first, so a main key goes up before its modifiers: Ctrl then C pressed is
            // released as C, then Ctrl. This must precede the stop call below, after which the
            // device accepts no keys.
            for (auto it = down_.rbegin(); it != down_.rend(); ++it) ei_device_keyboard_key(device_, *it, false);
            if (!down_.empty()) ei_device_frame(device_, ei_now(ei_));
            ei_device_stop_emulating(device_);
        }
        ei_device_unref(device_);
    }
    if (seat_ != nullptr) ei_seat_unref(seat_);
    if (ei_ != nullptr) {
        ei_disconnect(ei_);
        ei_unref(ei_);
    }
    xkb_keymap_unref(keymap_);
    xkb_context_unref(ctx_);
}

// On failure ei_ stays set and the destructor frees it. libei returns a negative errno, hence the
// -r for strerror.
bool EisKeyboard::Setup(int fd, std::string* error) {
    ei_ = ei_new_sender(this);
    ei_configure_name(ei_, "keyflick");
    const int r = ei_setup_backend_fd(ei_, fd);
    if (r < 0) {
        *error = std::string("libei: ") + std::strerror(-r);
        return false;
    }
    return true;
}

int EisKeyboard::Fd() const { return ei_ != nullptr ? ei_get_fd(ei_) : -1; }

int EisKeyboard::Layouts() const { return keymap_ != nullptr ? static_cast<int>(xkb_keymap_num_layouts(keymap_)) : 0; }

// The old keymap goes first, so every early return leaves keymap_ null and lookups find nothing,
// instead of using codes of a keyboard that is gone.
void EisKeyboard::TakeKeymap() {
    xkb_keymap_unref(keymap_);
    keymap_ = nullptr;
    ei_keymap* km = ei_device_keyboard_get_keymap(device_);
    if (km == nullptr || ei_keymap_get_type(km) != EI_KEYMAP_TYPE_XKB) return;
    const size_t size = ei_keymap_get_size(km);
    void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, ei_keymap_get_fd(km), 0);
    if (p == MAP_FAILED) return;
    // The size may count a terminating zero, so strnlen stops at it, or at size when there is
    // none. The copy is needed because the mapping goes away on the next line.
    const std::string text(static_cast<const char*>(p), strnlen(static_cast<const char*>(p), size));
    munmap(p, size);
    UseKeymap(text);
}

bool EisKeyboard::UseKeymap(const std::string& text) {
    xkb_keymap_unref(keymap_);
    keymap_ = xkb_keymap_new_from_string(ctx_, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    return keymap_ != nullptr;
}

bool EisKeyboard::Dispatch() {
    if (ei_ == nullptr) return false;
    ei_dispatch(ei_);
    while (ei_event* ev = ei_get_event(ei_)) {
        switch (ei_event_get_type(ev)) {
        case EI_EVENT_SEAT_ADDED:
            if (seat_ == nullptr) {
                // The event is released at the end of each round, so a seat or device kept beyond
                // it needs its own reference. Binding the keyboard capability is what makes the
                // server offer a keyboard.
                seat_ = ei_seat_ref(ei_event_get_seat(ev));
                ei_seat_bind_capabilities(seat_, EI_DEVICE_CAP_KEYBOARD, nullptr);
            }
            break;
        case EI_EVENT_DEVICE_ADDED: {
            ei_device* d = ei_event_get_device(ev);
            if (device_ == nullptr && ei_device_has_capability(d, EI_DEVICE_CAP_KEYBOARD)) {
                device_ = ei_device_ref(d);
                TakeKeymap();
            }
            break;
        }
        case EI_EVENT_DEVICE_RESUMED:
            if (ei_event_get_device(ev) == device_) {
                // Keys count only between this call and a pause or stop, so it is repeated after
                // each resume, with a new sequence number. The time noted below is what Settle
                // measures from.
                ei_device_start_emulating(device_, ++sequence_);
                emulating_ = true;
                resumed_at_ = Clock::now();
            }
            break;
        case EI_EVENT_DEVICE_PAUSED:
            if (ei_event_get_device(ev) == device_) emulating_ = false;
            break;
        case EI_EVENT_DEVICE_REMOVED:
            // mutter removes the keyboard and adds one with the new keymap when the
            // layout changes; the keys it held went with it
            if (ei_event_get_device(ev) == device_) {
                ei_device_unref(device_);
                device_ = nullptr;
                emulating_ = false;
                down_.clear();
            }
            break;
        case EI_EVENT_PONG: pong_ = ei_ping_get_id(ei_event_pong_get_ping(ev)); break;
        case EI_EVENT_DISCONNECT:
            disconnected_ = true;
            down_.clear();
            break;
        default: break;
        }
        ei_event_unref(ev);
    }
    return !disconnected_;
}

// Readiness is tested before the deadline, so a keyboard that is already usable succeeds even with
// a timeout of 0. poll's result is not needed: the loop looks again at the state that Dispatch
// leaves.
bool EisKeyboard::WaitReady(int timeout_ms, std::string* error) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!Ready()) {
        if (disconnected_) {
            *error = "the EIS server disconnected";
            return false;
        }
        if (MsLeft(end) <= 0) {
            *error = "no keyboard from the EIS server in time";
            return false;
        }
        pollfd p{Fd(), POLLIN, 0};
        poll(&p, 1, MsLeft(end));
        Dispatch();
    }
    return true;
}

void EisKeyboard::Settle() {
    // With kSettle at 100 ms, a call 30 ms after the resume sleeps about 70 ms; a call after 100
    // ms returns at once.
    const auto ready_at = resumed_at_ + kSettle;
    if (Clock::now() < ready_at) std::this_thread::sleep_until(ready_at);
}

// Looks at the first layout without modifiers, and takes the lowest keycode whose single keysym
// matches.
uint32_t EisKeyboard::ModifierKey(uint32_t keysym) const {
    if (keymap_ == nullptr) return 0;
    for (xkb_keycode_t k = xkb_keymap_min_keycode(keymap_); k <= xkb_keymap_max_keycode(keymap_); ++k) {
        // The codes are unsigned: keycode 5 minus 8 would wrap round to a huge number.
        if (k < kEvdevOffset) continue;
        const xkb_keysym_t* syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap_, k, 0, 0, &syms) == 1 && syms[0] == keysym)
            return k - kEvdevOffset;
    }
    return 0;
}

// Example: "A" on a US layout is at level 1 of xkb keycode 38, with Shift, so out becomes code 30
// and mods {42}.
bool EisKeyboard::Find(uint32_t keysym, Stroke* out, bool* ambiguous) const {
    *ambiguous = false;
    if (keymap_ == nullptr) return false;
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts(keymap_);
    const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_SHIFT);
    const xkb_mod_index_t level3 = xkb_keymap_mod_get_index(keymap_, "Mod5");  // LevelThree on pc keymaps
    const uint32_t shift_code = ModifierKey(XKB_KEY_Shift_L);
    const uint32_t level3_code = ModifierKey(XKB_KEY_ISO_Level3_Shift);
    auto gives = [&](xkb_keycode_t k, xkb_layout_index_t layout, xkb_level_index_t level) {
        // Keys differ in their number of levels, and a layout may lack the key altogether.
        if (level >= xkb_keymap_num_levels_for_key(keymap_, k, layout)) return false;
        const xkb_keysym_t* syms = nullptr;
        return xkb_keymap_key_get_syms_by_level(keymap_, k, layout, level, &syms) == 1 && syms[0] == keysym;
    };
    // Levels are the outer loop, so a key that gives the keysym unmodified wins over one that
    // needs Shift, whatever their keycodes.
    for (xkb_level_index_t want = 0; want < kLevels; ++want) {
        for (xkb_keycode_t k = xkb_keymap_min_keycode(keymap_); k <= xkb_keymap_max_keycode(keymap_); ++k) {
            if (k < kEvdevOffset || !gives(k, 0, want)) continue;
            bool everywhere = true;
            for (xkb_layout_index_t l = 1; l < layouts && everywhere; ++l) everywhere = gives(k, l, want);
            if (!everywhere) {
                *ambiguous = true;
                continue;
            }
            xkb_mod_mask_t masks[8];
            // One level can be reached by several modifier sets, for instance a capital by Shift
            // or by Lock. Each is tried until one consists of nothing but Shift and level 3; the
            // bits handled are cleared from m, so any rest rules the set out.
            const size_t nm = xkb_keymap_key_get_mods_for_level(keymap_, k, 0, want, masks, std::size(masks));
            for (size_t i = 0; i < nm; ++i) {
                xkb_mod_mask_t m = masks[i];
                std::vector<uint32_t> mods;
                if (shift != XKB_MOD_INVALID && (m & (1u << shift)) != 0) {
                    if (shift_code == 0) continue;
                    mods.push_back(shift_code);
                    m &= ~(1u << shift);
                }
                if (level3 != XKB_MOD_INVALID && (m & (1u << level3)) != 0) {
                    if (level3_code == 0) continue;
                    mods.push_back(level3_code);
                    m &= ~(1u << level3);
                }
                if (m != 0) continue;  // a modifier the pad does not hold (Lock, NumLock ...)
                out->code = k - kEvdevOffset;
                out->mods = mods;
                *ambiguous = false;
                return true;
            }
        }
    }
    // a keysym of another layout only (a second input source) is ambiguous as well
    for (xkb_layout_index_t l = 1; l < layouts && !*ambiguous; ++l)
        for (xkb_keycode_t k = xkb_keymap_min_keycode(keymap_); k <= xkb_keymap_max_keycode(keymap_); ++k)
            for (xkb_level_index_t want = 0; want < kLevels; ++want)
                if (k >= kEvdevOffset && gives(k, l, want)) *ambiguous = true;
    return false;
}

void EisKeyboard::Key(uint32_t evdev, bool press) {
    // A key dropped here is not recorded either, so down_ lists just what was sent.
    if (!Ready()) return;
    ei_device_keyboard_key(device_, evdev, press);
    // The frame closes the event group. One frame per key keeps a modifier ahead of the key it
    // modifies.
    ei_device_frame(device_, ei_now(ei_));
    if (press) {
        down_.push_back(evdev);
    } else if (auto it = std::find(down_.begin(), down_.end(), evdev); it != down_.end()) {
        down_.erase(it);
    }
}

bool EisKeyboard::Sync(int timeout_ms) {
    if (ei_ == nullptr || disconnected_) return false;
    struct ei_ping* ping = ei_new_ping(ei_);
    // The number is kept because the ping is released before its pong arrives.
    const uint64_t id = ei_ping_get_id(ping);
    ei_ping(ping);
    ei_ping_unref(ping);
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (pong_ != id && !disconnected_) {
        if (MsLeft(end) <= 0) return false;
        pollfd p{Fd(), POLLIN, 0};
        poll(&p, 1, MsLeft(end));
        // Dispatch stores the pong's number, but also handles whatever else arrives, so the
        // keyboard may have been paused or replaced when Sync returns.
        Dispatch();
    }
    return pong_ == id;
}

}  // namespace kf::gnome
