// wayland_kwin.h - the Wayland display's part for other clients' windows on KWin (KDE
// Plasma 5.27 and 6): the windows that KWin's window list reports (each a handle of
// ours, never reused), the window at a point from their places and stacking order, the
// activation of the target before every burst of keys, and the keys as keycodes of the
// user's layout through KWin's fake input.
//
// KWin grants the two globals only to a program whose installed .desktop entry names its
// executable in Exec and lists them in X-KDE-Wayland-Interfaces (wayland_path.h).  Like
// Foreign (wayland_foreign.h), whose operations it takes over on KWin, it binds them from
// a registry of its own and keeps its proxies on an event queue of its own.
//
// Every burst ends with every key released, in the same flush: KWin 5.27 keeps a fake
// key down when its client hangs up while holding it.
#pragma once

#include "platform/core/window_info.h"
#include "platform/shared/code_page.h"
#include "platform/shared/end_signals.h"

#include <cstdint>
#include <memory>

struct wl_display;

namespace kf::wayland {

class KwinForeign {
public:
    KwinForeign(wl_display* display, EndSignals& signals, const CodePage& code_page);
    ~KwinForeign();  // releases every key that is still down
    KwinForeign(const KwinForeign&) = delete;
    KwinForeign& operator=(const KwinForeign&) = delete;

    // The window of another client at a point of KWin's layout of all outputs (logical
    // pixels, y down), where its window list places the windows: 0 for none (the
    // desktop, a panel).
    HWND ToplevelAt(int64_t x, int64_t y_down);
    bool PostForeign(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
    // Activates the window (a closed or minimized one is left alone).
    void FocusForeign(HWND hwnd);
    void EndPress();
    void Sleep(ULONG ms);
    void Beep(USHORT hz, ULONG ms);

    struct State;  // internal: what the listeners keep

private:
    std::unique_ptr<State> state_;
};

}  // namespace kf::wayland
