// wayland_kwin.cpp - other clients' windows on KWin: the window list, the window at a
// point, the gate that every burst of keys passes (its target there, shown, and made the
// active window, or nothing is typed), and the keys through fake input.
#include "platform/wayland/wayland_kwin.h"

#include "fake-input-client.h"
#include "plasma-virtual-desktop-client.h"
#include "plasma-window-management-client.h"
#include "platform/pm.h"
#include "platform/shared/char_message.h"
#include "platform/shared/debug_trace.h"
#include "platform/shared/key_symbols.h"
#include "platform/shared/pad_text.h"
#include "platform/shared/sound_tone.h"
#include "platform/wayland/wayland_delivery.h"
#include "platform/wayland/wayland_kwin_keys.h"
#include "platform/wayland/wayland_target_lines.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace kf::wayland {

namespace {

using Clock = std::chrono::steady_clock;

// How long KWin may take to report the target active: it does within a round trip or
// two (0.1 to 2 ms measured) unless it refuses.
constexpr auto kActivateTimeout = std::chrono::milliseconds(1000);
constexpr int kWaitStepMs = 2;
// The versions that the pad speaks: window list 16 (Plasma 5.27) to 18 (6.x); fake
// input 4 (the first with keys) and up.
constexpr uint32_t kWindowsMin = 16, kWindowsMax = 18;
constexpr uint32_t kFakeInputMin = 4, kFakeInputMax = 5;

constexpr uint32_t kPressed = WL_KEYBOARD_KEY_STATE_PRESSED;
constexpr uint32_t kReleased = WL_KEYBOARD_KEY_STATE_RELEASED;

constexpr uint32_t kActive = ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE;
constexpr uint32_t kMinimized = ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED;
constexpr uint32_t kCloseable = ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_CLOSEABLE;
constexpr uint32_t kOnAllDesktops = ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ON_ALL_DESKTOPS;

const char kNoKeymap[] = "keyflick: KWin has given the pad no keyboard layout to type with, so it typed nothing\n";

struct Window {
    HWND hwnd = 0;
    std::string uuid;
    org_kde_plasma_window* proxy = nullptr;
    uint32_t state = 0;
    unsigned long deactivations = 0;  // how often it has stopped being the active window
    int32_t x = 0, y = 0;
    uint32_t w = 0, h = 0;
    std::vector<std::string> desktops;  // the virtual desktops it is on
    bool closed = false;                // unmapped: it never comes back
    bool told_closed = false;
    bool told_hidden = false;
};

// A key sent down in this burst, to be released by its key-up message or at the burst's end.
struct Held {
    Stroke stroke;
    bool from_char = false;
    uint8_t character = 0;
    uint32_t keysym = 0;
};

}  // namespace

struct KwinForeign::State {
    State(wl_display* d, EndSignals& s, const CodePage& p) : display(d), signals(s), code_page(p) {}

    wl_display* display;
    EndSignals& signals;
    const CodePage& code_page;
    wl_event_queue* queue = nullptr;
    wl_display* wrapper = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;  // for the layout: the pad's surfaces never get its focus
    org_kde_plasma_window_management* windows = nullptr;
    uint32_t windows_version = 0;
    org_kde_kwin_fake_input* fake = nullptr;
    uint32_t fake_version = 0;
    LayoutKeys layout;
    // The virtual desktops, and the one in view ("" before KWin has said).
    org_kde_plasma_virtual_desktop_management* desktop_list = nullptr;
    struct Desktop {
        State* state = nullptr;
        std::string id;
        org_kde_plasma_virtual_desktop* proxy = nullptr;
    };
    std::vector<std::unique_ptr<Desktop>> desktops;
    std::string current_desktop;
    std::vector<std::unique_ptr<Window>> list;  // every window seen, closed ones too
    std::vector<std::string> stacking;          // uuids, bottom first
    bool stacking_stale = true;
    bool stacking_done = false;
    HWND next_hwnd = 0x100;  // 2^31 windows before the top bit, which marks ours

    // The burst: the keys resolved since the last send, and who they are for.
    struct Event {
        uint32_t key;
        uint32_t state;
    };
    std::vector<Event> burst;
    std::vector<Held> held;
    HWND burst_target = 0;
    // A burst's keys are followed by a sync, in the same flush.  A target that is not
    // the active window when it comes back lost it while the keys were on their way
    // (the gate before the burst came too early to see that), and so did one that lost
    // it and got it back meanwhile: some of them may have reached another window, and
    // the rest of the press is dropped.
    wl_callback* burst_sync = nullptr;
    HWND synced_target = 0;
    unsigned long synced_deactivations = 0;
    bool focus_left = false;     // in this press: the sync found the target no longer active
    bool press_dropped = false;  // the target failed the gate, or a key could not be typed
    bool told_not_active = false;
    bool told_no_keymap = false;
    bool told_left_out[256] = {};
    bool lost = false;

    static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void OnBurstSynced(void* data, wl_callback* callback, uint32_t);
    void Bind(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void Track(const char* uuid);
    Window* Find(HWND hwnd);
    Window* ByUuid(const std::string& uuid);
    bool InView(const Window& w) const;
    void RefreshStacking();
    bool RoundTrip();
    bool WaitStep();
    void Warn(const char* line);
    bool Gate(HWND hwnd);
    bool Activate(Window* w);
    void SendBurst();
    void Resolve(uint32_t mp1, uint32_t mp2);
    void Down(const Held& h);
    void Up(const Held& h);
    void ReleaseHeld();
    void Untypable(uint32_t keysym, bool from_char, uint8_t character);
};

namespace {

// ---- a window of the list ----
Window* W(void* data) { return static_cast<Window*>(data); }
void OnTitle(void*, org_kde_plasma_window*, const char*) {}
void OnAppId(void*, org_kde_plasma_window*, const char*) {}
void OnState(void* d, org_kde_plasma_window*, uint32_t state) {
    Window* w = W(d);
    if ((w->state & kActive) && !(state & kActive)) ++w->deactivations;
    w->state = state;
}
void OnDesktop(void*, org_kde_plasma_window*, int32_t) {}
void OnThemedIcon(void*, org_kde_plasma_window*, const char*) {}
void OnUnmapped(void* d, org_kde_plasma_window*) { W(d)->closed = true; }
void OnInitialState(void*, org_kde_plasma_window*) {}
void OnParent(void*, org_kde_plasma_window*, org_kde_plasma_window*) {}
void OnGeometry(void* d, org_kde_plasma_window*, int32_t x, int32_t y, uint32_t w, uint32_t h) {
    Window* win = W(d);
    win->x = x;
    win->y = y;
    win->w = w;
    win->h = h;
}
void OnIcon(void*, org_kde_plasma_window*) {}
void OnPid(void*, org_kde_plasma_window*, uint32_t) {}
void OnDesktopEntered(void* d, org_kde_plasma_window*, const char* id) { W(d)->desktops.emplace_back(id); }
void OnDesktopLeft(void* d, org_kde_plasma_window*, const char* id) {
    auto& v = W(d)->desktops;
    v.erase(std::remove(v.begin(), v.end(), std::string(id)), v.end());
}
void OnAppMenu(void*, org_kde_plasma_window*, const char*, const char*) {}
void OnActivityEntered(void*, org_kde_plasma_window*, const char*) {}
void OnActivityLeft(void*, org_kde_plasma_window*, const char*) {}
void OnResourceName(void*, org_kde_plasma_window*, const char*) {}
void OnClientGeometry(void*, org_kde_plasma_window*, int32_t, int32_t, uint32_t, uint32_t) {}
const org_kde_plasma_window_listener kWindowListener = {
    OnTitle,        OnAppId,   OnState,           OnDesktop,      OnThemedIcon,   OnUnmapped,
    OnInitialState, OnParent,  OnGeometry,        OnIcon,         OnPid,          OnDesktopEntered,
    OnDesktopLeft,  OnAppMenu, OnActivityEntered, OnActivityLeft, OnResourceName, OnClientGeometry,
};

// ---- the list ----
using S = KwinForeign::State;
S* St(void* data) { return static_cast<S*>(data); }
void OnShowDesktop(void*, org_kde_plasma_window_management*, uint32_t) {}
void OnWindowId(void*, org_kde_plasma_window_management*, uint32_t) {}
void OnStackingIds(void*, org_kde_plasma_window_management*, wl_array*) {}
// Up to version 16: the whole order, bottom first, the uuids joined by ';'.
void OnStackingUuids(void* d, org_kde_plasma_window_management*, const char* uuids) {
    S* s = St(d);
    s->stacking.clear();
    const std::string list = uuids ? uuids : "";
    for (size_t at = 0; at <= list.size();) {
        size_t end = list.find(';', at);
        if (end == std::string::npos) end = list.size();
        if (end > at) s->stacking.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    s->stacking_stale = false;
}
void OnWindowUuid(void* d, org_kde_plasma_window_management*, uint32_t, const char* uuid) { St(d)->Track(uuid); }
// From version 17 the order is asked for; this says that it has changed.
void OnStackingChanged(void* d, org_kde_plasma_window_management*) { St(d)->stacking_stale = true; }
const org_kde_plasma_window_management_listener kListListener = {
    OnShowDesktop, OnWindowId, OnStackingIds, OnStackingUuids, OnWindowUuid, OnStackingChanged,
};

void OnStackedWindow(void* d, org_kde_plasma_stacking_order*, const char* uuid) { St(d)->stacking.emplace_back(uuid); }
void OnStackingDone(void* d, org_kde_plasma_stacking_order* order) {
    St(d)->stacking_done = true;
    org_kde_plasma_stacking_order_destroy(order);
}
const org_kde_plasma_stacking_order_listener kStackingListener = {OnStackedWindow, OnStackingDone};

// ---- the virtual desktops: which one is in view ----
void OnDesktopId(void*, org_kde_plasma_virtual_desktop*, const char*) {}
void OnDesktopName(void*, org_kde_plasma_virtual_desktop*, const char*) {}
void OnDesktopActivated(void* d, org_kde_plasma_virtual_desktop*);
void OnDesktopDeactivated(void* d, org_kde_plasma_virtual_desktop*);
void OnDesktopDone(void*, org_kde_plasma_virtual_desktop*) {}
void OnDesktopRemoved(void*, org_kde_plasma_virtual_desktop*) {}
const org_kde_plasma_virtual_desktop_listener kDesktopListener = {
    OnDesktopId, OnDesktopName, OnDesktopActivated, OnDesktopDeactivated, OnDesktopDone, OnDesktopRemoved,
};
void OnDesktopActivated(void* d, org_kde_plasma_virtual_desktop*) {
    auto* desktop = static_cast<S::Desktop*>(d);
    desktop->state->current_desktop = desktop->id;
}
void OnDesktopDeactivated(void* d, org_kde_plasma_virtual_desktop*) {
    auto* desktop = static_cast<S::Desktop*>(d);
    if (desktop->state->current_desktop == desktop->id) desktop->state->current_desktop.clear();
}
void OnDesktopCreated(void* d, org_kde_plasma_virtual_desktop_management* list, const char* id, uint32_t) {
    S* s = St(d);
    auto desktop = std::make_unique<S::Desktop>();
    desktop->state = s;
    desktop->id = id;
    desktop->proxy = org_kde_plasma_virtual_desktop_management_get_virtual_desktop(list, id);
    org_kde_plasma_virtual_desktop_add_listener(desktop->proxy, &kDesktopListener, desktop.get());
    s->desktops.push_back(std::move(desktop));
}
void OnDesktopGone(void*, org_kde_plasma_virtual_desktop_management*, const char*) {}
void OnDesktopsDone(void*, org_kde_plasma_virtual_desktop_management*) {}
void OnDesktopRows(void*, org_kde_plasma_virtual_desktop_management*, uint32_t) {}
const org_kde_plasma_virtual_desktop_management_listener kDesktopListListener = {
    OnDesktopCreated,
    OnDesktopGone,
    OnDesktopsDone,
    OnDesktopRows,
};

// ---- the seat's keyboard: the layout and its group ----
void OnKeymap(void* d, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    S* s = St(d);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            const char* chars = static_cast<const char*>(text);
            s->layout.Load(chars, strnlen(chars, size));
            munmap(text, size);
            TraceLine("layout %s", s->layout.GroupNames().c_str());
        }
    }
    close(fd);
}
void OnEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void OnLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnEnter, OnLeave, OnKey, OnModifiers, OnRepeat};

void OnSeatCaps(void* d, wl_seat* seat, uint32_t caps) {
    S* s = St(d);
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !s->keyboard) {
        s->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(s->keyboard, &kKeyboardListener, s);
    }
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {OnSeatCaps, OnSeatName};

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

}  // namespace

void KwinForeign::State::OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                                  uint32_t version) {
    static_cast<State*>(data)->Bind(registry, name, interface, version);
}

void KwinForeign::State::OnBurstSynced(void* data, wl_callback* callback, uint32_t) {
    State* s = static_cast<State*>(data);
    wl_callback_destroy(callback);
    s->burst_sync = nullptr;
    const Window* w = s->Find(s->synced_target);
    if (w && (w->closed || !(w->state & kActive) || w->deactivations != s->synced_deactivations) && !s->press_dropped) {
        s->Warn(kFocusLeft);
        s->press_dropped = true;
        s->focus_left = true;
    }
}

void KwinForeign::State::Bind(wl_registry* reg, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
        seat = static_cast<wl_seat*>(wl_registry_bind(reg, name, &wl_seat_interface, std::min(version, 5u)));
        wl_seat_add_listener(seat, &kSeatListener, this);
    } else if (std::strcmp(interface, org_kde_plasma_window_management_interface.name) == 0 && !windows &&
               version >= kWindowsMin) {
        windows_version = std::min(version, kWindowsMax);
        windows = static_cast<org_kde_plasma_window_management*>(
            wl_registry_bind(reg, name, &org_kde_plasma_window_management_interface, windows_version));
        org_kde_plasma_window_management_add_listener(windows, &kListListener, this);
    } else if (std::strcmp(interface, org_kde_plasma_virtual_desktop_management_interface.name) == 0 && !desktop_list) {
        desktop_list = static_cast<org_kde_plasma_virtual_desktop_management*>(
            wl_registry_bind(reg, name, &org_kde_plasma_virtual_desktop_management_interface, std::min(version, 2u)));
        org_kde_plasma_virtual_desktop_management_add_listener(desktop_list, &kDesktopListListener, this);
    } else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && !fake &&
               version >= kFakeInputMin) {
        fake_version = std::min(version, kFakeInputMax);
        fake = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(reg, name, &org_kde_kwin_fake_input_interface, fake_version));
        // KWin drops every fake event of a client that has not said who it is.
        org_kde_kwin_fake_input_authenticate(fake, "Keyflick",
                                             "types the keys of the pad's buttons into the window you chose");
    }
}

void KwinForeign::State::Track(const char* uuid) {
    if (!uuid || ByUuid(uuid)) return;
    auto w = std::make_unique<Window>();
    w->uuid = uuid;
    w->hwnd = next_hwnd++;
    w->proxy = org_kde_plasma_window_management_get_window_by_uuid(windows, uuid);
    org_kde_plasma_window_add_listener(w->proxy, &kWindowListener, w.get());
    list.push_back(std::move(w));
}

Window* KwinForeign::State::Find(HWND hwnd) {
    for (auto& w : list)
        if (w->hwnd == hwnd) return w.get();
    return nullptr;
}

Window* KwinForeign::State::ByUuid(const std::string& uuid) {
    for (auto& w : list)
        if (w->uuid == uuid && !w->closed) return w.get();
    return nullptr;
}

// A window of another virtual desktop than the one in view is not on the screen.
bool KwinForeign::State::InView(const Window& w) const {
    if (current_desktop.empty() || (w.state & kOnAllDesktops) || w.desktops.empty()) return true;
    return std::find(w.desktops.begin(), w.desktops.end(), current_desktop) != w.desktops.end();
}

void KwinForeign::State::RefreshStacking() {
    if (!stacking_stale || windows_version < 17 || !windows) return;
    stacking.clear();
    stacking_done = false;
    org_kde_plasma_stacking_order* order = org_kde_plasma_window_management_get_stacking_order(windows);
    org_kde_plasma_stacking_order_add_listener(order, &kStackingListener, this);
    stacking_stale = false;
    while (!stacking_done && RoundTrip()) {
    }
}

bool KwinForeign::State::RoundTrip() {
    if (lost) return false;
    if (wl_display_roundtrip_queue(display, queue) >= 0) return true;
    TraceLine("connection lost");
    lost = true;
    burst.clear();
    held.clear();
    return false;
}

bool KwinForeign::State::WaitStep() {
    pollfd p{signals.Fd(), POLLIN, 0};
    poll(&p, signals.Fd() >= 0 ? 1 : 0, kWaitStepMs);
    if (signals.Check()) return false;
    return RoundTrip();
}

void KwinForeign::State::Warn(const char* line) {
    std::fputs(line, stderr);
    TraceLine("told %.*s", static_cast<int>(std::strcspn(line, "\n")), line);
    if (!signals.Ended()) PlayTone(kWarnHz, kWarnMs);
}

KwinForeign::KwinForeign(wl_display* display, EndSignals& signals, const CodePage& code_page)
    : state_(std::make_unique<State>(display, signals, code_page)) {
    State& s = *state_;
    s.queue = wl_display_create_queue(display);
    s.wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(s.wrapper), s.queue);
    s.registry = wl_display_get_registry(s.wrapper);
    static const wl_registry_listener registry_listener = {State::OnGlobal, OnGlobalRemove};
    wl_registry_add_listener(s.registry, &registry_listener, &s);
    s.RoundTrip();  // the globals
    s.RoundTrip();  // the windows that exist, the seat's keyboard
    s.RoundTrip();  // their states and places, the keymap
    TraceLine("path kwin window-management %u fake-input %u layout %s", s.windows_version, s.fake_version,
              s.layout.Valid() ? s.layout.GroupNames().c_str() : "none");
}

KwinForeign::~KwinForeign() {
    State& s = *state_;
    s.SendBurst();
    s.ReleaseHeld();
    if (!s.lost) wl_display_flush(s.display);
    s.RoundTrip();  // KWin has handled every key before the connection goes
    if (s.burst_sync) wl_callback_destroy(s.burst_sync);
    for (auto& w : s.list)
        if (w->proxy) org_kde_plasma_window_destroy(w->proxy);
    if (s.keyboard && wl_keyboard_get_version(s.keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(s.keyboard);
    else if (s.keyboard)
        wl_keyboard_destroy(s.keyboard);
    if (s.fake && s.fake_version >= ORG_KDE_KWIN_FAKE_INPUT_DESTROY_SINCE_VERSION)
        org_kde_kwin_fake_input_destroy(s.fake);
    else if (s.fake)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(s.fake));
    if (s.windows) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(s.windows));
    for (auto& d : s.desktops)
        if (d->proxy) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(d->proxy));
    if (s.desktop_list) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(s.desktop_list));
    if (s.seat && wl_seat_get_version(s.seat) >= WL_SEAT_RELEASE_SINCE_VERSION)
        wl_seat_release(s.seat);
    else if (s.seat)
        wl_seat_destroy(s.seat);
    wl_registry_destroy(s.registry);
    wl_proxy_wrapper_destroy(s.wrapper);
    if (!s.lost) wl_display_flush(s.display);
    wl_event_queue_destroy(s.queue);
}

// The topmost window whose frame holds the point of the layout.  A window that KWin will
// not let be closed is the desktop or a panel: a click there chooses no target.
HWND KwinForeign::ToplevelAt(int64_t x, int64_t y_down) {
    State& s = *state_;
    if (!s.RoundTrip()) return 0;
    s.RefreshStacking();
    for (auto it = s.stacking.rbegin(); it != s.stacking.rend(); ++it) {
        const Window* w = s.ByUuid(*it);
        if (!w || (w->state & kMinimized) || !s.InView(*w)) continue;
        if (x < w->x || y_down < w->y || x >= w->x + static_cast<int64_t>(w->w) ||
            y_down >= w->y + static_cast<int64_t>(w->h))
            continue;
        return (w->state & kCloseable) ? w->hwnd : 0;
    }
    return 0;
}

bool KwinForeign::PostForeign(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    State& s = *state_;
    if (msg != WM_CHAR || s.lost || s.signals.Ended()) return false;
    if (hwnd != s.burst_target) {
        s.SendBurst();
        s.burst_target = hwnd;
    }
    Window* w = s.Find(hwnd);
    if (!w) return false;
    if (s.press_dropped) return false;
    if (!s.fake) return false;
    s.Resolve(LONGFROMMP(mp1), LONGFROMMP(mp2));
    return CharMessage(LONGFROMMP(mp1), LONGFROMMP(mp2)).NamesKey();
}

void KwinForeign::FocusForeign(HWND hwnd) {
    State& s = *state_;
    s.SendBurst();
    if (!s.RoundTrip()) return;
    Window* w = s.Find(hwnd);
    if (!w || w->closed || (w->state & (kActive | kMinimized))) return;
    org_kde_plasma_window_set_state(w->proxy, kActive, kActive);
    wl_display_flush(s.display);
}

void KwinForeign::EndPress() {
    State& s = *state_;
    s.SendBurst();
    if (s.burst_sync) s.RoundTrip();  // a target left under the press is told now, not at the next
    if (!s.lost) wl_display_dispatch_queue_pending(s.display, s.queue);
    s.burst_target = 0;
    s.press_dropped = false;
    s.focus_left = false;
    s.told_not_active = false;
}

// No key is held through a pause; an end signal or KWin going away cuts it short.
void KwinForeign::Sleep(ULONG ms) {
    State& s = *state_;
    s.SendBurst();
    if (s.signals.Ended() || s.lost) return;
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!s.signals.Check() && !s.lost) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return;
        while (wl_display_prepare_read_queue(s.display, s.queue) != 0)
            if (wl_display_dispatch_queue_pending(s.display, s.queue) < 0) s.lost = true;
        wl_display_flush(s.display);
        pollfd p[] = {{wl_display_get_fd(s.display), POLLIN, 0}, {s.signals.Fd(), POLLIN, 0}};
        const int ready = poll(p, s.signals.Fd() >= 0 ? 2 : 1, static_cast<int>(left.count()));
        if (ready > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            if (wl_display_read_events(s.display) < 0 || wl_display_dispatch_queue_pending(s.display, s.queue) < 0)
                s.lost = true;
        } else {
            wl_display_cancel_read(s.display);
        }
    }
}

void KwinForeign::Beep(USHORT hz, ULONG ms) {
    if (state_->signals.Ended()) return;
    PlayTone(hz, static_cast<int>(ms));
}

// One message becomes key events of the burst: a key-down its modifier keys and its key,
// a key-up the release of the very key that went down for it.
void KwinForeign::State::Resolve(uint32_t mp1, uint32_t mp2) {
    const CharMessage msg(mp1, mp2);
    if (!msg.NamesKey()) {
        ReleaseHeld();
        return;
    }
    if (msg.Has(KC_KEYUP)) {
        auto it = std::find_if(held.begin(), held.end(),
                               [&](const Held& h) { return h.from_char && h.character == msg.CharByte(); });
        if (it == held.end()) {
            bool from_char = false;
            const uint32_t keysym = KeysymOfMessage(code_page, mp1, mp2, &from_char);
            it = std::find_if(held.begin(), held.end(), [&](const Held& h) { return keysym && h.keysym == keysym; });
        }
        if (it == held.end()) return;
        const Held h = *it;
        held.erase(it);
        Up(h);
        return;
    }
    ReleaseHeld();  // the pad never chords: a key still down lost its key-up
    if (!layout.Valid()) {
        if (!told_no_keymap) Warn(kNoKeymap);
        told_no_keymap = true;
        press_dropped = true;
        return;
    }
    Held h;
    const uint32_t keysym = KeysymOfMessage(code_page, mp1, mp2, &h.from_char);
    h.character = msg.CharByte();
    h.keysym = keysym;
    // With several layout groups the pad cannot know which is in use (KWin tells only
    // the client that has the keyboard focus): a key is typed only where every group
    // gives the same keysym for it.
    if (!keysym || !layout.Find(keysym, &h.stroke) ||
        (layout.Groups() > 1 && !layout.SameInEveryGroup(h.stroke, keysym))) {
        Untypable(keysym, h.from_char, h.character);
        return;
    }
    // Ctrl and Alt as the flags say, Ctrl for a control character; Shift as KC_SHIFT
    // says for a key that is not a character (the character's level decides otherwise).
    const auto add = [&](uint32_t key) {
        if (!key || h.stroke.mod_count >= 4) return;
        for (int i = 0; i < h.stroke.mod_count; ++i)
            if (h.stroke.mods[i] == key) return;
        h.stroke.mods[h.stroke.mod_count++] = key;
    };
    bool ctrl = msg.Has(KC_CTRL);
    if (h.from_char && KeysymOfCharacter(code_page, h.character).ctrl) ctrl = true;
    if (ctrl) add(layout.ControlKey());
    if (msg.Has(KC_ALT)) add(layout.AltKey());
    if (!h.from_char && msg.Has(KC_SHIFT)) {
        Stroke shift;
        if (layout.Find(XKB_KEY_Shift_L, &shift)) add(shift.key);
    }
    Down(h);
    held.push_back(h);
}

void KwinForeign::State::Down(const Held& h) {
    for (int i = 0; i < h.stroke.mod_count; ++i) burst.push_back({h.stroke.mods[i], kPressed});
    burst.push_back({h.stroke.key, kPressed});
}

void KwinForeign::State::Up(const Held& h) {
    burst.push_back({h.stroke.key, kReleased});
    for (int i = h.stroke.mod_count - 1; i >= 0; --i) burst.push_back({h.stroke.mods[i], kReleased});
}

void KwinForeign::State::ReleaseHeld() {
    for (auto it = held.rbegin(); it != held.rend(); ++it) Up(*it);
    held.clear();
}

// A keysym that the layout in use lacks: the keys before it are typed, it and the rest of
// the press are not, and the user hears which one it was.  A character of the code page
// that has no keysym at all is left out, as on every path.
void KwinForeign::State::Untypable(uint32_t keysym, bool from_char, uint8_t character) {
    if (from_char && !keysym) {
        if (told_left_out[character]) return;
        told_left_out[character] = true;
        std::fprintf(stderr, "keyflick: the character 0x%02X has no key in code page %s, so the pad left it out\n",
                     character, code_page.name);
        return;
    }
    std::string what;
    if (from_char) {
        what = "the character \"";
        AppendUtf8(CodePointOf(code_page, character), &what);
        what += "\"";
    } else {
        char name[64] = "?";
        xkb_keysym_get_name(keysym, name, sizeof name);
        what = std::string("the key ") + name;
    }
    const std::string line =
        "keyflick: " + what +
        (layout.Groups() > 1 ? " is not typed alike by every keyboard layout in use (" + layout.GroupNames() +
                                   "), and the pad cannot know which of them is active"
                             : " is not on the keyboard layout in use (" + layout.GroupName() + ")") +
        ", so the pad typed the press up to it and stopped there\n";
    Warn(line.c_str());
    press_dropped = true;
}

// The gate of every burst: the target is there, shown, and the active window (asked
// for and waited for if it is not, also under nofocus: KWin gives the keys only to the
// active window), or the burst and the rest of the press are dropped.
bool KwinForeign::State::Gate(HWND hwnd) {
    // The states as they are now, and the answer to the sync of the burst before, which
    // may drop the rest of the press.  (A key that could not be typed drops only what
    // comes after it: the keys before it still go.)
    if (!RoundTrip() || focus_left) return false;
    Window* w = Find(hwnd);
    if (!w) return false;
    if (w->closed) {
        if (!w->told_closed) Warn(kTargetGone);
        w->told_closed = true;
        return false;
    }
    if (w->state & kMinimized) {
        if (!w->told_hidden) Warn(kTargetHidden);
        w->told_hidden = true;
        return false;
    }
    w->told_hidden = false;
    if ((w->state & kActive) || Activate(w)) return true;
    if (w->closed) {
        if (!w->told_closed) Warn(kTargetGone);
        w->told_closed = true;
    } else if (!told_not_active) {
        Warn(kTargetNotActive);
    }
    told_not_active = true;
    return false;
}

bool KwinForeign::State::Activate(Window* w) {
    org_kde_plasma_window_set_state(w->proxy, kActive, kActive);
    const auto until = Clock::now() + kActivateTimeout;
    while (RoundTrip() && !w->closed) {
        if (w->state & kActive) {
            TraceLine("activated %u", static_cast<unsigned>(w->hwnd));
            return true;
        }
        if (Clock::now() >= until || !WaitStep()) return false;
    }
    return false;
}

// The burst, with every key that is still down released after it, in one flush.
void KwinForeign::State::SendBurst() {
    ReleaseHeld();
    if (burst.empty()) return;
    std::vector<Event> events;
    events.swap(burst);
    if (lost || !fake) return;
    if (!Gate(burst_target)) {
        press_dropped = true;
        return;
    }
    for (const Event& e : events) org_kde_kwin_fake_input_keyboard_key(fake, e.key, e.state);
    TraceLine("keys %zu to %u", events.size(), static_cast<unsigned>(burst_target));
    // One sync answers for every burst sent before it.
    static const wl_callback_listener listener = {OnBurstSynced};
    if (burst_sync) wl_callback_destroy(burst_sync);
    burst_sync = wl_display_sync(wrapper);
    synced_target = burst_target;
    if (const Window* w = Find(burst_target)) synced_deactivations = w->deactivations;
    wl_callback_add_listener(burst_sync, &listener, this);
    if (wl_display_flush(display) < 0 && errno != EAGAIN) lost = true;
}

}  // namespace kf::wayland
