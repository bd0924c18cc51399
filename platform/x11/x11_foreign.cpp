// x11_foreign.cpp - the windows of other clients (focus, keystrokes), and the kernel's
// sleep and beep, which must let the server see every request made before them.
#include "platform/x11/x11_foreign.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/shared/desktop_keys.h"
#include "platform/x11/x11_beep.h"
#include "platform/x11/x11_desktop_path.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_focus.h"
#include "platform/x11/x11_keymap.h"
#include "platform/x11/x11_notices.h"
#include "platform/x11/x11_pointer.h"
#include "platform/x11/x11_window_manager.h"

namespace kf::x11 {

namespace {

// How long a press waits for the window manager: to give the target the focus, and to
// show a target that it hides (a desktop switch redraws a whole screen).
constexpr auto kFocusWait = std::chrono::milliseconds(500);
constexpr auto kShowWait = std::chrono::milliseconds(1000);
constexpr auto kPollEvery = std::chrono::milliseconds(2);

// Why a press typed nothing into a target that is not shown, and what to do.
std::string NotShownText(const Whereabouts& where, bool handoff) {
    const std::string typed_nothing = "keyflick: the target window ";
    switch (where.shown) {
    case Shown::Minimized:
        return typed_nothing + "is minimized, so the pad typed nothing; restore it, then press again\n";
    case Shown::OtherDesktop:
        return typed_nothing + "is on desktop " + std::to_string(where.desktop + 1) +
               (handoff ? " and the window manager did not switch there"
                        : " (with nofocus the pad switches no desktop)") +
               ", so the pad typed nothing; switch to that desktop, then press again\n";
    case Shown::Hidden:
        return typed_nothing +
               "is hidden by the window manager (shaded, for one), so the pad typed nothing; show it, "
               "then press again\n";
    default:
        return typed_nothing +
               "is not shown (its program has unmapped it), so the pad typed nothing; press again "
               "once it is shown, or choose another target with \"Target Another Window\" in the "
               "pad's menu\n";
    }
}

bool Viewable(::Display* dpy, ::Window window) {
    InstallErrorHandlers();
    ErrorTrap trap(dpy);
    XWindowAttributes attrs{};
    return XGetWindowAttributes(dpy, window, &attrs) && attrs.map_state == IsViewable;
}

}  // namespace

Foreign::Foreign(const Connection& c, const Settings& settings, const CodePage& code_page, Windows& windows,
                 Pointer& pointer, EndSignals& signals)
    : c_(c), settings_(settings), code_page_(code_page), windows_(windows), pointer_(pointer), signals_(signals) {
    Keymap::GiveBackWhatEndedPadsLeft(c_.dpy);  // keycodes that a pad killed outright left borrowed
}

// A string cut short by the close of the pad's window ends as on an end signal: the
// keycodes it borrowed are given back at once.
Foreign::~Foreign() {
    if (closing_ && delivery_) delivery_->EndAtOnce();
}

// An X window id has its top three bits clear (the protocol's ids are 29 bits).
bool Foreign::IsForeign(HWND hwnd) {
    constexpr HWND kNotInXids = 0xE0000000u;
    return core::MayBeForeign(hwnd) && (hwnd & kNotInXids) == 0;
}

KeyDelivery& Foreign::Delivery() {
    if (!delivery_) {
        std::string text = settings_.Text("delivery", "auto");
        DeliveryMode mode = DeliveryMode::Auto;
        if (!ParseDeliveryMode(text.c_str(), &mode))
            std::fprintf(stderr,
                         "keyflick: X resource Keyflick.delivery: \"%s\" is none of auto, sendevent, xtest; "
                         "using auto\n",
                         text.c_str());
        mode_ = mode;
        delivery_ = std::make_unique<KeyDelivery>(c_.dpy, mode, code_page_.name);
    }
    return *delivery_;
}

bool Foreign::PostForeign(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_CHAR) return false;                // nothing else has a meaning for another client
    if (signals_.Ended() || closing_) return false;  // the rest of a string that was cut short
    if (DesktopKeys* keys = DesktopKeysInUse()) {    // the desktop's own way: to the focused window
        in_press_ = true;
        return keys->Post(code_page_, LONGFROMMP(mp1), LONGFROMMP(mp2));
    }
    KeyDelivery& delivery = Delivery();
    const ::Window target = static_cast<::Window>(hwnd);
    if (!in_press_) {
        in_press_ = true;
        if (!ReadyForPress(target)) delivery.StopPress();
    }
    return delivery.PostChar(target, LONGFROMMP(mp1), LONGFROMMP(mp2));
}

// A press begins.  Its keys may go only to a target that is shown.  With the focus
// hand-off (no nofocus in the profile) a target that the window manager hides, on
// another desktop or minimized, is brought back first, and a target without the focus
// gets it before its keys (not only after them): XTest keys, which every program takes,
// go where the focus is, and it may have gone anywhere meanwhile (another program, or
// nowhere when the window manager was replaced or has crashed).  False when the press
// must type nothing; the user is told once.
bool Foreign::ReadyForPress(::Window target) {
    KeyDelivery& delivery = Delivery();
    if (target == None || !delivery.Alive(target)) return true;  // the delivery drops it, and says so
    ::Display* dpy = c_.dpy;
    Whereabouts where = WhereIs(dpy, target, AskWindowManager(dpy));
    const bool wants_focus = handoff_ && mode_ != DeliveryMode::SendEvent;
    if (handoff_ && CanBeShown(where.shown)) {
        ActivateWindow(dpy, target, pointer_.LastTime());
        WaitUntil([&] { return Viewable(dpy, target) && (!wants_focus || HasFocus(dpy, target)); }, kShowWait);
        where = WhereIs(dpy, target, AskWindowManager(dpy));
    } else if (where.shown == Shown::Yes && wants_focus && !HasFocus(dpy, target)) {
        FocusWindow(dpy, target, pointer_.LastTime());
        WaitUntil([&] { return HasFocus(dpy, target); }, kFocusWait);
    }
    if (where.shown == Shown::Yes || where.shown == Shown::Gone) return true;  // gone: as above
    delivery.Told().Tell(Cause::TargetHidden, NotShownText(where, handoff_).c_str());
    return false;
}

// Polls the server; an end signal ends the wait too.
template <typename Condition>
bool Foreign::WaitUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (signals_.Check() || std::chrono::steady_clock::now() >= until) return false;
        pollfd p[] = {{signals_.Fd(), POLLIN, 0}};
        poll(p, signals_.Fd() >= 0 ? 1 : 0, static_cast<int>(kPollEvery.count()));
    }
}

// A target that has closed is not focused: its id may name another program's window.
void Foreign::FocusForeign(HWND hwnd) {
    handoff_ = true;                            // called after every press only when the profile has no nofocus
    if (DesktopKeysInUse() != nullptr) return;  // the desktop lets no client focus a window
    if (!Delivery().Alive(static_cast<::Window>(hwnd))) return;
    FocusWindow(c_.dpy, static_cast<::Window>(hwnd), pointer_.LastTime());
}

// A pause waits on the end signals and on the X connection as well: an end signal, the
// window manager's close request for the pad or the destruction of its frame cuts the
// string being typed short (nothing more is posted, no more pauses are made, so the
// pad's loop runs out at once).  The event stays in the queue, and closes the pad as ever.
void Foreign::Sleep(ULONG ms) {
    if (delivery_) delivery_->Pause();  // no key is held through a pause
    if (DesktopKeys* keys = DesktopKeysInUse()) keys->ReleaseAll();
    // A press that stopped short has nothing more to type: no pause is made for it.
    if (signals_.Ended() || closing_ || (delivery_ && delivery_->Stopped())) return;
    windows_.SyncFrames();
    XFlush(c_.dpy);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (signals_.Check()) return;
        if (CloseRequested()) {
            closing_ = true;
            return;
        }
        GiveBackInPause();  // a long pause gives the borrowed keycodes back too, events or not
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(std::min(until, NextDeadline()) - now);
        pollfd p[] = {{ConnectionNumber(c_.dpy), POLLIN, 0}, {signals_.Fd(), POLLIN, 0}};
        poll(p, signals_.Fd() >= 0 ? 2 : 1, static_cast<int>(std::max<long>(left.count(), 0)));
    }
}

// Whether the window manager has asked one of our frames to close, or another client
// destroyed one: the events that have come are read into the queue and looked
// through, none taken out.
bool Foreign::CloseRequested() {
    struct Look {
        const Windows* windows;
        bool found;
    } look{&windows_, false};
    auto ends_a_frame = [](::Display*, XEvent* ev, XPointer arg) -> Bool {
        auto* l = reinterpret_cast<Look*>(arg);
        if (l->windows->EndsAFrame(*ev)) l->found = true;
        return False;  // leave every event where it is
    };
    XEventsQueued(c_.dpy, QueuedAfterReading);
    XEvent unused;
    XCheckIfEvent(c_.dpy, &unused, ends_a_frame, reinterpret_cast<XPointer>(&look));
    return look.found;
}

void Foreign::Beep(USHORT hz, ULONG ms) {
    if (signals_.Ended()) return;
    XFlush(c_.dpy);
    x11::Beep(c_.dpy, hz, static_cast<int>(ms));
}

void Foreign::OnMapping(XMappingEvent& ev) {
    XRefreshKeyboardMapping(&ev);
    if (ev.request == MappingKeyboard && delivery_) delivery_->KeymapChanged();
}

void Foreign::EndPress() {
    if (delivery_) delivery_->EndPress();
    if (DesktopKeys* keys = DesktopKeysInUse(); keys != nullptr && in_press_) keys->EndPress();
    in_press_ = false;
}

std::chrono::steady_clock::time_point Foreign::NextDeadline() const {
    return delivery_ ? delivery_->GiveBackAt() : std::chrono::steady_clock::time_point::max();
}

void Foreign::RunTimer() {
    if (delivery_ && !signals_.Ended() && XEventsQueued(c_.dpy, QueuedAfterReading) == 0) delivery_->GiveBackIfIdle();
}

void Foreign::GiveBackInPause() {
    if (delivery_ && !signals_.Ended()) delivery_->GiveBackIfIdle();
}

void Foreign::HandleEvent(const XEvent& ev) {
    if (delivery_) delivery_->HandleEvent(ev);
}

}  // namespace kf::x11
