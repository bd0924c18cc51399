// wayland_keyboard.cpp - the keys for the boxes and the pull-down.
#include "platform/wayland/wayland_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "platform/wayland/wayland_boxes.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_system_menu.h"

namespace kf::wayland {
namespace {

// The data pointer is the Keyboard that Attach registered, so it must still exist whenever these
// events are dispatched.
Keyboard* Of(void* data) { return static_cast<Keyboard*>(data); }
void Keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    Of(data)->OnKeymap(format, fd, size);
}
void Enter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) { Of(data)->OnEnter(surface); }
void Leave(void* data, wl_keyboard*, uint32_t, wl_surface* surface) { Of(data)->OnLeave(surface); }
void Key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) { Of(data)->OnKey(key, state); }
void Modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
               uint32_t group) {
    Of(data)->OnModifiers(depressed, latched, locked, group);
}
// Repeat settings are ignored, so a held key counts once. The entry must still be there:
// libwayland aborts on an event whose listener is null.
void RepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {Keymap, Enter, Leave, Key, Modifiers, RepeatInfo};

}  // namespace

Keyboard::Keyboard(Connection& c, Boxes& boxes, SystemMenu& menu)
    : c_(c), boxes_(boxes), menu_(menu), context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

Keyboard::~Keyboard() {
    if (state_ != nullptr) xkb_state_unref(state_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    if (context_ != nullptr) xkb_context_unref(context_);
}

// The early return also matters because libwayland refuses a second listener on the same proxy.
// For a new keyboard the focus is forgotten, since its own enter event will name the surface.
void Keyboard::Attach() {
    if (c_.keyboard == attached_) return;  // the seat changed its pointer, not its keyboard
    attached_ = c_.keyboard;
    focus_ = nullptr;
    if (attached_ != nullptr) wl_keyboard_add_listener(attached_, &kKeyboardListener, this);
}

void Keyboard::OnKeymap(uint32_t format, int fd, uint32_t size) {
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || context_ == nullptr) {
        close(fd);
        return;
    }
    // The protocol requires MAP_PRIVATE from version 7 of the seat on. The mapping outlives the
    // descriptor, which can be closed at once.
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED) return;
    xkb_keymap* keymap = xkb_keymap_new_from_string(context_, static_cast<const char*>(text), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    // A keymap that does not compile leaves the previous one in use.
    if (keymap == nullptr) return;
    if (state_ != nullptr) xkb_state_unref(state_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    // A new state has no modifiers set until the next OnModifiers.
    state_ = xkb_state_new(keymap_);
}

// A surface already destroyed (a dismissed box) comes as null.
void Keyboard::OnLeave(wl_surface* surface) {
    if (surface == focus_ || surface == nullptr) focus_ = nullptr;
}

void Keyboard::OnKey(uint32_t key, uint32_t state) {
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED || state_ == nullptr) return;
    // For example, the A key is 30 in evdev and 38 here.
    xkb_keysym_t sym = xkb_state_key_get_one_sym(state_, key + 8);  // evdev codes are 8 below X's
    // An open menu takes every key, whichever surface has the focus.
    if (menu_.IsOpen()) {
        menu_.Key(sym);
        return;
    }
    boxes_.Handle(focus_, widgets::Event::Key(sym));
}

// Each event carries the complete masks, so they replace the old ones. The group is passed as the
// locked layout, with the depressed and latched layouts zero.
void Keyboard::OnModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    if (state_ != nullptr) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

}  // namespace kf::wayland
