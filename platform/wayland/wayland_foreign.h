// wayland_foreign.h - the Wayland display's part for the windows of other clients: the
// toplevels that foreign-toplevel management reports (each a handle of ours, never
// reused), the toplevel at a point of the screen (through the compositor's IPC where
// it has one), the activation that makes a toplevel take the keys, the key delivery
// through one virtual keyboard made once the pad's first frame is up, and the
// kernel's sleep and beep.
//
// It binds the globals it needs (the seat, the foreign-toplevel manager, the virtual
// keyboard manager) from a registry of its own, and keeps its proxies on an event
// queue of its own, so that its round trips never run the rest of the display's
// handlers; the display's loop reads the connection with wl_display_prepare_read.
//
// On KWin (wayland_path.h) every operation is its KWin part's (wayland_kwin.h): KWin's
// window list and fake input in place of foreign-toplevel management and the virtual
// keyboard.
#pragma once

#include "platform/core/window_info.h"
#include "platform/shared/code_page.h"
#include "platform/shared/end_signals.h"
#include "platform/wayland/wayland_path.h"

#include <memory>

struct wl_display;

namespace kf::wayland {

class KwinForeign;
struct PickRecord;

class Foreign {
public:
    Foreign(wl_display* display, EndSignals& signals, const CodePage& code_page, Path path = Path::Wlroots);
    ~Foreign();  // releases every key that is still down
    Foreign(const Foreign&) = delete;
    Foreign& operator=(const Foreign&) = delete;

    // Makes the virtual keyboard, uploads its keymap and waits until the seat has it
    // (at most a second); once only.  Every key posted before it starts it first.
    void StartKeyboard();
    bool KeyboardStarted() const;

    // Handles of other clients' toplevels: nonzero, top bit clear (ours have it set).
    static bool IsForeign(HWND hwnd);

    // Whether the compositor can be asked which toplevel lies at a point (sway's IPC,
    // KWin's window list).
    bool CanAskCompositor() const;
    // The toplevel of another client at a point of the compositor's layout (logical
    // pixels, y down), as the compositor's IPC or KWin's window list tells: 0 when there
    // is none (the desktop) or nobody can be asked.  It does not change the focus.
    HWND ToplevelAt(int64_t x, int64_t y);

    // The choice by a click given back to the compositor: from Watch(record) on, what
    // the compositor tells of the toplevels goes into the record (the active one now
    // first); WatchStep() reads its news (a round trip, false once the compositor has
    // gone); Watch(nullptr) ends it with the one active at the end.
    void Watch(PickRecord* record);
    bool WatchStep();
    // Whether a toplevel has been reported activated since the watch began.
    bool ActivationSeen() const;

    bool PostForeign(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
    // Activates the toplevel (a closed one is left alone).
    void FocusForeign(HWND hwnd);
    // The display asks for input again: the press has ended, every key is released.
    void EndPress();

    void Sleep(ULONG ms);
    void Beep(USHORT hz, ULONG ms);

private:
    struct State;
    std::unique_ptr<State> state_;
    std::unique_ptr<KwinForeign> kwin_;  // on KWin, in place of state_
};

}  // namespace kf::wayland
