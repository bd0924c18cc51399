// wayland_kwin_layout.h - the keyboard layout that the pad types with on KWin, for the
// profile checker: KWin's fake input types the layout's keys, so a character that the
// layout lacks cannot be typed there.  Read from the keymap that the compositor gives
// every client's keyboard (its first layout group: a client that has not the focus is
// not told the group in use).
#pragma once

#include "platform/wayland/wayland_kwin_keys.h"

namespace kf::wayland {

// True, with the keymap in keys, when WAYLAND_DISPLAY names a compositor on which the
// pad would take the KWin path (wayland_path.h, with KEYFLICK_DISPLAY and
// KEYFLICK_PATH) and it gave a keymap within a second; false otherwise.
bool ReadKwinLayout(LayoutKeys* keys);

}  // namespace kf::wayland
