// wayland_keyboard.h - the seat's keyboard for the pad's own surfaces, which only a
// message box (keyboard interactivity exclusive) and the system menu's pull-down (its
// grab) ever get: the compositor's keymap through xkbcommon, each key pressed as its
// keysym to the pull-down while it is open, else to the box that has the focus.
#pragma once

#include <cstdint>

struct wl_keyboard;
struct wl_surface;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace kf::wayland {

class Boxes;
class SystemMenu;
class Connection;

class Keyboard {
public:
    Keyboard(Connection& c, Boxes& boxes, SystemMenu& menu);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    void Attach();  // the seat's keyboard was made again (or lost)

    // wl_keyboard's events
    void OnKeymap(uint32_t format, int fd, uint32_t size);
    void OnEnter(wl_surface* surface) { focus_ = surface; }
    wl_surface* Focus() const { return focus_; }  // the surface of ours with the keyboard
    void OnLeave(wl_surface* surface);
    void OnKey(uint32_t key, uint32_t state);
    void OnModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);

private:
    Connection& c_;
    Boxes& boxes_;
    SystemMenu& menu_;
    xkb_context* context_;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    wl_keyboard* attached_ = nullptr;  // the seat's keyboard that our listener is on
    wl_surface* focus_ = nullptr;
};

}  // namespace kf::wayland
