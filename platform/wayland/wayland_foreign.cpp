// wayland_foreign.cpp - the windows of other clients on Wayland: the globals of our own
// registry and queue, the toplevel at a point, and the gate that every burst of keys
// passes: its target still there, and activated, or nothing is typed.
#include "platform/wayland/wayland_foreign.h"

#include "platform/pm.h"
#include "platform/shared/debug_trace.h"
#include "platform/shared/sound_tone.h"
#include "platform/wayland/wayland_delivery.h"
#include "platform/wayland/wayland_kwin.h"
#include "platform/wayland/wayland_pick_rule.h"
#include "platform/wayland/wayland_sway_ipc.h"
#include "platform/wayland/wayland_target_lines.h"
#include "platform/wayland/wayland_toplevels.h"
#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace kf::wayland {

namespace {

using Clock = std::chrono::steady_clock;

// How long the compositor may take to report a toplevel activated, and to have the
// pad's keyboard on the seat at start-up: it does either within a round trip or two
// unless the target refuses (a compositor that will not activate it).
constexpr auto kActivateTimeout = std::chrono::milliseconds(1000);
constexpr auto kKeyboardTimeout = std::chrono::milliseconds(1000);
// Between two round trips of such a wait.
constexpr int kWaitStepMs = 5;
// A client learns of the pad's keyboard from the seat's capabilities and makes its own
// wl_keyboard only then: keys that come before that are lost to it (seen with foot
// and wev: a word typed at once by a keyboard just made arrived not at all).  The
// first keys of the run wait this long after the keyboard came on the seat; a pad
// that has been up a moment waits not at all.
constexpr auto kNewKeyboardGrace = std::chrono::milliseconds(150);

// What the user reads when a press meets the keymap or the focus changed under it (the
// lines of a target gone, not active, hidden or left are wayland_target_lines.h's).
const char kLayoutChanged[] =
    "keyflick: the keyboard layout changed while the pad was typing, so some of its keys may have reached the "
    "target as other keys; the pad typed no more of that press\n";

}  // namespace

struct Foreign::State {
    State(wl_display* d, EndSignals& s, const CodePage& p) : display(d), signals(s), code_page(p) {}

    wl_display* display;
    EndSignals& signals;
    const CodePage& code_page;
    wl_event_queue* queue = nullptr;
    wl_display* wrapper = nullptr;  // the display as a proxy on our queue
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    uint32_t seat_caps = 0;
    // The seat's keyboard, for the keymaps that the compositor announces on it (the
    // pad's own surfaces never have its focus: it gets no keys).
    wl_keyboard* seat_keyboard = nullptr;
    // A burst's keys are followed by a sync.  A keymap not ours announced after the
    // burst left and before the sync came back was put on the pad's keyboard while its
    // keys were on their way, and a target that is no longer active when it comes back
    // lost the focus meanwhile (the check before the burst came too early to see
    // either): its keys may have gone wrong, and the rest of the press is dropped.
    wl_callback* burst_sync = nullptr;
    HWND synced_target = 0;
    bool announced_since_burst = false;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    Toplevels toplevels;
    SwayIpc ipc;
    std::unique_ptr<KeyDelivery> delivery;
    HWND burst_target = 0;         // the target of the messages posted since the last burst
    bool press_dropped = false;    // the target failed the gate: the rest of the press goes nowhere
    bool told_not_active = false;  // in this press
    bool told_no_keyboard = false;
    bool lost = false;                // the connection is gone
    Clock::time_point keyboard_at{};  // when the keyboard came on the seat
    bool typed = false;               // a burst has been sent

    static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void OnSeatCaps(void* data, wl_seat* seat, uint32_t caps);
    static void OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size);
    static void OnBurstSynced(void* data, wl_callback* callback, uint32_t);
    void ListenToSeatKeyboard();
    void Warn(const char* line);
    bool RoundTrip();
    bool WaitStep();
    void WaitConnection(int timeout_ms);
    void MarkLost();
    void Bind(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    bool Gate(HWND hwnd);
    bool Hidden(HWND hwnd, const Toplevel* t);
    void BindContainer(Toplevel* container);
    bool Activate(Toplevel* t);
    void SendBurst();
    void TellClosed(Toplevel* t);
};

void Foreign::State::OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                              uint32_t version) {
    static_cast<State*>(data)->Bind(registry, name, interface, version);
}

void Foreign::State::OnSeatCaps(void* data, wl_seat*, uint32_t caps) {
    State* s = static_cast<State*>(data);
    s->seat_caps = caps;
    s->ListenToSeatKeyboard();
}

namespace {

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
void OnSeatName(void*, wl_seat*, const char*) {}
void OnKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void OnKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void OnKeyboardKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnKeyboardModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnKeyboardRepeat(void*, wl_keyboard*, int32_t, int32_t) {}

}  // namespace

// A keyboard asked for while the seat has none is inert for good (wlroots): it is made
// once the pad's own keyboard is on the seat, and then lasts, since that one does.
void Foreign::State::ListenToSeatKeyboard() {
    if (seat_keyboard || !delivery || !(seat_caps & WL_SEAT_CAPABILITY_KEYBOARD)) return;
    static const wl_keyboard_listener listener = {OnKeymap,      OnKeyboardEnter,     OnKeyboardLeave,
                                                  OnKeyboardKey, OnKeyboardModifiers, OnKeyboardRepeat};
    seat_keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(seat_keyboard, &listener, this);
}

void Foreign::State::OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    State* s = static_cast<State*>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && s->delivery && size > 0) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            if (!s->delivery->SeatKeymap(static_cast<const char*>(text), size) && s->burst_sync)
                s->announced_since_burst = true;
            munmap(text, size);
        }
    }
    close(fd);
}

void Foreign::State::OnBurstSynced(void* data, wl_callback* callback, uint32_t) {
    State* s = static_cast<State*>(data);
    wl_callback_destroy(callback);
    s->burst_sync = nullptr;
    // Only when the keymap not ours is still the last word: a keyboard of the user's
    // that took over the seat for a moment is followed by ours at our next key.
    if (s->announced_since_burst && s->delivery && s->delivery->KeymapReplaced()) {
        s->Warn(kLayoutChanged);
        s->press_dropped = true;
    }
    s->announced_since_burst = false;
    const Toplevel* t = s->toplevels.Find(s->synced_target);
    if (t && !t->activated && !s->press_dropped) {
        s->Warn(kFocusLeft);
        s->press_dropped = true;
    }
}

// One line on standard error and a beep, for every fault that the user must hear of.
void Foreign::State::Warn(const char* line) {
    std::fputs(line, stderr);
    TraceLine("told %.*s", static_cast<int>(std::strcspn(line, "\n")), line);
    if (!signals.Ended()) PlayTone(kWarnHz, kWarnMs);
}

// The first seat, and the two managers at the versions that the pad speaks.
void Foreign::State::Bind(wl_registry* reg, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
        static const wl_seat_listener seat_listener = {OnSeatCaps, OnSeatName};
        seat = static_cast<wl_seat*>(wl_registry_bind(reg, name, &wl_seat_interface, std::min(version, 7u)));
        wl_seat_add_listener(seat, &seat_listener, this);
    } else if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0 && !toplevels.Attached()) {
        toplevels.Attach(static_cast<zwlr_foreign_toplevel_manager_v1*>(
            wl_registry_bind(reg, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, 3u))));
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0 && !keyboards) {
        keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(reg, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    }
}

// A round trip on our queue alone: the display's own handlers do not run.
bool Foreign::State::RoundTrip() {
    if (lost) return false;
    if (wl_display_roundtrip_queue(display, queue) >= 0) return true;
    MarkLost();
    return false;
}

void Foreign::State::MarkLost() {
    if (!lost) TraceLine("connection lost");
    lost = true;
    if (delivery) delivery->Lost();
}

// Waits up to timeout_ms for an end signal or for the compositor.  What the compositor
// sends meanwhile is read into its queues (the display's own events wait there for its
// loop); a connection that has gone is known at once, so that a string stops then and
// not after its pauses.
void Foreign::State::WaitConnection(int timeout_ms) {
    while (wl_display_prepare_read_queue(display, queue) != 0) {
        if (wl_display_dispatch_queue_pending(display, queue) < 0) {
            MarkLost();
            return;
        }
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        MarkLost();
        return;
    }
    pollfd p[] = {{wl_display_get_fd(display), POLLIN, 0}, {signals.Fd(), POLLIN, 0}};
    const int ready = poll(p, signals.Fd() >= 0 ? 2 : 1, timeout_ms);
    if (ready > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_queue_pending(display, queue) < 0) MarkLost();
    } else {
        wl_display_cancel_read(display);
    }
}

// One step of a bounded wait: a short pause that an end signal cuts short (false), then
// a round trip.
bool Foreign::State::WaitStep() {
    pollfd p{signals.Fd(), POLLIN, 0};
    poll(&p, signals.Fd() >= 0 ? 1 : 0, kWaitStepMs);
    if (signals.Check()) return false;
    return RoundTrip();
}

Foreign::Foreign(wl_display* display, EndSignals& signals, const CodePage& code_page, Path path) {
    if (path == Path::Kwin) {
        kwin_ = std::make_unique<KwinForeign>(display, signals, code_page);
        return;
    }
    TraceLine("path wlroots");
    state_ = std::make_unique<State>(display, signals, code_page);
    State& s = *state_;
    s.queue = wl_display_create_queue(display);
    s.wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(s.wrapper), s.queue);
    s.registry = wl_display_get_registry(s.wrapper);
    static const wl_registry_listener registry_listener = {State::OnGlobal, OnGlobalRemove};
    wl_registry_add_listener(s.registry, &registry_listener, &s);
    s.RoundTrip();  // the globals
    s.RoundTrip();  // the toplevels that exist
}

// The keyboard made and its keymap uploaded; then the keyboard on the seat, which the
// seat's capabilities tell (clients make their wl_keyboard only then).  The compositor
// compiles the keymap before it handles anything that comes after it, some milliseconds
// that the pad's first frame need not wait for: the display starts the keyboard once
// that frame is committed, and the first key posted starts it if nothing did before.
void Foreign::StartKeyboard() {
    if (kwin_) return;  // fake input needs no keyboard of its own
    State& s = *state_;
    if (s.delivery) return;
    s.delivery = std::make_unique<KeyDelivery>(s.display, s.keyboards, s.seat, s.code_page);
    s.RoundTrip();
    const auto until = Clock::now() + kKeyboardTimeout;
    while (s.keyboards && s.seat && !(s.seat_caps & WL_SEAT_CAPABILITY_KEYBOARD) && Clock::now() < until)
        if (!s.WaitStep()) break;
    s.keyboard_at = Clock::now();
    s.ListenToSeatKeyboard();
    s.RoundTrip();  // the keymap that the seat has now
}

bool Foreign::KeyboardStarted() const { return kwin_ || state_->delivery != nullptr; }

Foreign::~Foreign() {
    if (kwin_) return;
    State& s = *state_;
    s.SendBurst();
    if (s.delivery) s.delivery->ReleaseAll();
    s.RoundTrip();  // the compositor has handled every key before the keyboard goes
    if (s.burst_sync) wl_callback_destroy(s.burst_sync);
    if (s.seat_keyboard && wl_keyboard_get_version(s.seat_keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(s.seat_keyboard);
    else if (s.seat_keyboard)
        wl_keyboard_destroy(s.seat_keyboard);
    s.delivery.reset();
    s.toplevels.Destroy();
    if (s.keyboards) zwp_virtual_keyboard_manager_v1_destroy(s.keyboards);
    if (s.seat && wl_seat_get_version(s.seat) >= WL_SEAT_RELEASE_SINCE_VERSION)
        wl_seat_release(s.seat);
    else if (s.seat)
        wl_seat_destroy(s.seat);
    wl_registry_destroy(s.registry);
    wl_proxy_wrapper_destroy(s.wrapper);
    if (!s.lost) wl_display_flush(s.display);
    wl_event_queue_destroy(s.queue);
}

bool Foreign::IsForeign(HWND hwnd) { return core::MayBeForeign(hwnd); }

bool Foreign::CanAskCompositor() const { return kwin_ || state_->ipc.Available(); }

HWND Foreign::ToplevelAt(int64_t x, int64_t y) {
    if (kwin_) return kwin_->ToplevelAt(x, y);
    State& s = *state_;
    if (!s.ipc.Available()) return 0;
    const SwayView view = s.ipc.ViewAt(x, y);
    return view.con_id ? s.toplevels.OfContainer(view.con_id, view.app_id) : 0;
}

// (Never on KWin, which is asked.)
void Foreign::Watch(PickRecord* record) {
    if (kwin_) return;
    State& s = *state_;
    if (!s.lost) wl_display_dispatch_queue_pending(s.display, s.queue);  // what came before the watch
    const Toplevel* active = s.toplevels.Activated();
    if (record) {
        record->active_before = active ? active->hwnd : 0;
        record->manager_gone = record->manager_gone || s.toplevels.Finished() || !s.toplevels.Attached();
    } else if (s.toplevels.watch) {
        s.toplevels.watch->active_after = active ? active->hwnd : 0;
    }
    s.toplevels.watch = record;
}

bool Foreign::WatchStep() { return !kwin_ && state_->RoundTrip(); }

bool Foreign::ActivationSeen() const {
    if (kwin_) return false;
    const PickRecord* r = state_->toplevels.watch;
    return r && r->activations > 0;
}

bool Foreign::PostForeign(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (kwin_) return kwin_->PostForeign(hwnd, msg, mp1, mp2);
    State& s = *state_;
    if (msg != WM_CHAR || s.lost || s.signals.Ended()) return false;
    if (hwnd != s.burst_target) {
        s.SendBurst();
        s.burst_target = hwnd;
    }
    if (s.press_dropped) return false;
    Toplevel* t = s.toplevels.Find(hwnd);
    if (!t) return false;
    if (t->closed) {
        s.TellClosed(t);
        return false;
    }
    if (!s.keyboards || !s.seat) {
        if (!s.told_no_keyboard)
            std::fputs("keyflick: the compositor offers no virtual keyboard, so the pad cannot type\n", stderr);
        s.told_no_keyboard = true;
        return false;
    }
    StartKeyboard();
    return s.delivery->Post(LONGFROMMP(mp1), LONGFROMMP(mp2));
}

void Foreign::FocusForeign(HWND hwnd) {
    if (kwin_) return kwin_->FocusForeign(hwnd);
    State& s = *state_;
    s.SendBurst();  // the keys posted so far go to the window they were posted to
    if (s.lost || !s.RoundTrip()) return;
    Toplevel* t = s.toplevels.Find(hwnd);
    if (!t || t->closed || s.Hidden(hwnd, t)) return;
    if (t->con_id && !t->bound) {
        s.BindContainer(t);  // which focuses it
        return;
    }
    if (t->handle && s.seat && !t->activated) {
        zwlr_foreign_toplevel_handle_v1_activate(t->handle, s.seat);
        wl_display_flush(s.display);
    }
}

// Also the moment to run the handlers of what the display's loop has read for our
// queue (title changes of every toplevel, while the pad waits for days on end).
void Foreign::EndPress() {
    if (kwin_) return kwin_->EndPress();
    State& s = *state_;
    s.SendBurst();
    if (s.delivery) s.delivery->ReleaseAll();
    if (s.burst_sync) s.RoundTrip();  // a layout changed under the press is told now, not at the next
    if (!s.lost) wl_display_dispatch_queue_pending(s.display, s.queue);
    s.burst_target = 0;
    s.press_dropped = false;
    s.told_not_active = false;
}

// No key is held through a pause, and an end signal or the compositor going away cuts
// the pause short (and with it the string: nothing more is posted once the pad is
// ending or has no compositor).
void Foreign::Sleep(ULONG ms) {
    if (kwin_) return kwin_->Sleep(ms);
    State& s = *state_;
    s.SendBurst();
    if (s.delivery) s.delivery->ReleaseAll();
    if (s.signals.Ended() || s.lost) return;
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!s.signals.Check() && !s.lost) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return;
        s.WaitConnection(static_cast<int>(left.count()));
    }
}

// Wayland has no bell: without a sound server the beep is silent.
void Foreign::Beep(USHORT hz, ULONG ms) {
    if (kwin_) return kwin_->Beep(hz, ms);
    if (state_->signals.Ended()) return;
    PlayTone(hz, static_cast<int>(ms));
}

// The gate of every burst: the target is there, activated (asked for and waited for
// if it is not, also under nofocus: the compositor gives keys only to the active
// window), or the burst and the rest of the press are dropped.
bool Foreign::State::Gate(HWND hwnd) {
    // The closed and activated states as they are now, and the answer to the sync of
    // the burst before, which may drop the rest of the press.
    if (!RoundTrip() || press_dropped) return false;
    Toplevel* t = toplevels.Find(hwnd);
    Toplevel* record = toplevels.Record(hwnd);  // the handle's own: what was told stays told
    if (!t) return false;
    if (!t->closed && Hidden(hwnd, t)) {  // before the binding, which would show it
        if (!record->told_hidden) Warn(kTargetHidden);
        record->told_hidden = true;
        return false;
    }
    record->told_hidden = false;
    if (t->con_id && !t->bound && !t->closed) {
        BindContainer(t);
        t = toplevels.Find(hwnd);
    }
    if (t->closed) {
        TellClosed(t);
        return false;
    }
    if (t->activated || Activate(t)) return true;
    if (!t->closed && !told_not_active) Warn(kTargetNotActive);
    told_not_active = true;
    if (t->closed) TellClosed(t);
    return false;
}

// A target that the compositor reports minimized, or that sway keeps hidden in its
// scratchpad (which it does not report), is not brought back for the keys: activating
// it would show again what the user has just put away.  It gets nothing until the user
// shows it.
bool Foreign::State::Hidden(HWND hwnd, const Toplevel* t) {
    if (t->minimized) return true;
    if (t->activated || !ipc.Available()) return false;
    const Toplevel* record = toplevels.Record(hwnd);
    return record && record->con_id && ipc.Hidden(record->con_id);
}

// A container that the IPC found is bound to its handle by focusing it, and then by
// seeing the same handle activated before and after sway says that the container has
// the focus, with no change of the activated toplevel in between: another client that
// moves the focus meanwhile (a click, a key binding) must not make the pad take the
// other window for the target.  One with an app_id must match it too; a container that
// sway no longer has has closed.  A binding that cannot be made sure of within the
// activation's time is not made: the target then does not become active, and the pad
// types nothing and says so.
void Foreign::State::BindContainer(Toplevel* container) {
    if (!ipc.Focus(container->con_id)) {
        container->closed = true;
        return;
    }
    const auto until = Clock::now() + kActivateTimeout;
    while (RoundTrip()) {
        Toplevel* active = toplevels.Activated();
        const unsigned long changes = toplevels.ActivationChanges();
        if (active && (container->app_id.empty() || active->app_id == container->app_id)) {
            const int64_t focused = ipc.Focused();
            if (!RoundTrip()) return;
            if (focused == container->con_id && toplevels.ActivationChanges() == changes &&
                toplevels.Activated() == active) {
                Toplevels::Bind(container, active);
                return;
            }
            if (focused != container->con_id && !ipc.Focus(container->con_id)) {
                container->closed = true;
                return;
            }
        }
        if (Clock::now() >= until || !WaitStep()) return;
    }
}

bool Foreign::State::Activate(Toplevel* t) {
    if (!t->handle || !seat) return false;
    zwlr_foreign_toplevel_handle_v1_activate(t->handle, seat);
    const auto until = Clock::now() + kActivateTimeout;
    while (RoundTrip() && !t->closed) {
        if (t->activated) return true;
        if (Clock::now() >= until || !WaitStep()) return false;
    }
    return false;
}

void Foreign::State::SendBurst() {
    if (!delivery || !delivery->Pending()) return;
    if (press_dropped || !Gate(burst_target)) {
        press_dropped = true;
        delivery->Drop();
        delivery->ReleaseAll();
        return;
    }
    if (!typed) PauseUntil(keyboard_at + kNewKeyboardGrace);  // an end signal cuts it short
    typed = true;
    delivery->Send(false);
    if (!lost) {
        // One sync answers for every burst sent before it; it goes in the same flush as
        // the keys, which the compositor then handles together, with no other client's
        // request between them.
        static const wl_callback_listener listener = {OnBurstSynced};
        if (burst_sync) wl_callback_destroy(burst_sync);
        burst_sync = wl_display_sync(wrapper);
        synced_target = burst_target;
        wl_callback_add_listener(burst_sync, &listener, this);
        wl_display_flush(display);
    }
}

void Foreign::State::TellClosed(Toplevel* t) {
    if (t->told_closed) return;
    t->told_closed = true;
    Warn(kTargetGone);
}

}  // namespace kf::wayland
