// x11_desktop_path.h - the X11 display on a desktop that offers its own way of typing
// into other windows (GNOME: platform/gnome), set before the display opens.  Its
// window manager gives the focus to any managed window that is clicked, whatever the
// window asks, and its native windows are out of the X server's sight, so on that path:
//   the frames   are dock windows, which it never focuses: the focus stays with the
//                window that the keys go to; no window manager decorates them, so the
//                display draws their title strip and moves them when it is dragged;
//   the pick     cannot see a click on a native window: choosing the target ends at
//                once, on "the focused window", and the prompt says so;
//   the keys     go through the desktop's service (DesktopKeys) to the focused window.
#pragma once

namespace kf {
class DesktopKeys;  // platform/shared/desktop_keys.h
}

namespace kf::x11 {

void UseDesktopKeys(DesktopKeys* keys);  // not owned; null for the plain X11 display
DesktopKeys* DesktopKeysInUse();

// The handle that stands for "the window that has the keyboard focus" on that path: a
// foreign handle (top bits clear) that the display never hands to the X server.
constexpr unsigned long kFocusedWindow = 0x1FFFFFF0u;

}  // namespace kf::x11
