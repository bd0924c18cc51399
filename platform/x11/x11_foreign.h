// x11_foreign.h - the display's part for the windows of other clients: the key delivery
// (KeyDelivery, x11_delivery.h, made at first use), the focus handed to the target, and
// the kernel's sleep and beep, which must let the server see every request made before
// them.
#pragma once

#include "platform/core/window_info.h"
#include "platform/shared/input_queue.h"

#include <X11/Xlib.h>

#include <chrono>
#include <memory>

#include "platform/shared/code_page.h"
#include "platform/shared/end_signals.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_delivery.h"
#include "platform/x11/x11_settings.h"
#include "platform/x11/x11_windows.h"

namespace kf::x11 {

class Pointer;

class Foreign {
public:
    Foreign(const Connection& c, const Settings& settings, const CodePage& code_page, Windows& windows,
            Pointer& pointer, EndSignals& signals);
    ~Foreign();  // releases held keys and restores borrowed keycodes
    Foreign(const Foreign&) = delete;
    Foreign& operator=(const Foreign&) = delete;

    static bool IsForeign(HWND hwnd);
    bool PostForeign(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
    void FocusForeign(HWND hwnd);
    void Sleep(ULONG ms);
    void Beep(USHORT hz, ULONG ms);

    KeyDelivery& Delivery();  // made at first use
    void EndPress();          // asking for input again: the press has ended
    // The display's timer: borrowed keycodes are given back once the pad is idle, but
    // not while an event waits to be handled (a click on a button: its keys first).
    std::chrono::steady_clock::time_point NextDeadline() const;
    void RunTimer();
    void OnMapping(XMappingEvent& ev);
    void HandleEvent(const XEvent& ev);  // XKB notifications, DestroyNotify

private:
    bool CloseRequested();
    void GiveBackInPause();
    bool ReadyForPress(::Window target);
    template <typename Condition>
    bool WaitUntil(Condition condition, std::chrono::milliseconds limit);

    const Connection& c_;
    const Settings& settings_;
    const CodePage& code_page_;
    Windows& windows_;
    Pointer& pointer_;
    EndSignals& signals_;
    std::unique_ptr<KeyDelivery> delivery_;
    DeliveryMode mode_ = DeliveryMode::Auto;  // Keyflick.delivery
    bool closing_ = false;                    // the pad's window was asked to close, or destroyed, during a string
    bool handoff_ = false;                    // the pad hands the focus to its target (the profile has no nofocus)
    bool in_press_ = false;                   // a message of this press has been posted
};

}  // namespace kf::x11
