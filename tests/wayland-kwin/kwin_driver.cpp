// kwin_driver.cpp - the test bed's hands on a KWin session, through the same two globals
// that the pad uses (KWin grants them to this program through a .desktop entry of its
// own): the window list, and fake input for the clicks that a user would make.
//
//   kwin_driver list               one line a window: UUID STATE X Y W H APP_ID, the
//                                  stacking order bottom first; STATE "active" or "-"
//                                  (then ",minimized" when it is)
//   kwin_driver click X Y [right]  the pointer to X Y of the output, a click
//   kwin_driver move X Y           the pointer to X Y
//   kwin_driver button             a click of the left button where the pointer is
//   kwin_driver drag DX DY N       the left button held down where the pointer is, the
//                                  pointer moved by DX DY in N steps, the button let go
//                                  (in one connection: KWin lets a fake button go when its
//                                  client does)
//   kwin_driver activate APP_ID    makes that window the active one, and waits for it
//   kwin_driver minimize APP_ID    minimizes it
//   kwin_driver away APP_ID        moves it to a new virtual desktop of its own, out of view
//   kwin_driver steal APP_ID S     for S seconds, makes that window the active one again
//                                  every few milliseconds (another client taking the
//                                  focus while the pad types)
//   kwin_driver globals            whether KWin granted each of the two globals
//
// Exit status 0 on success, 1 when KWin granted neither global, 2 for a bad command.
#include "fake-input-client.h"
#include "plasma-window-management-client.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Window {
    std::string uuid, app_id;
    uint32_t state = 0;
    int32_t x = 0, y = 0;
    uint32_t w = 0, h = 0;
    bool unmapped = false;
    std::vector<std::string> desktops;
    org_kde_plasma_window* proxy = nullptr;
};

struct Session {
    wl_display* display = nullptr;
    org_kde_plasma_window_management* wm = nullptr;
    uint32_t wm_version = 0;
    org_kde_kwin_fake_input* fake = nullptr;
    std::vector<std::unique_ptr<Window>> windows;
    std::vector<std::string> stacking;
    bool stacking_done = false;
};

Window* W(void* d) { return static_cast<Window*>(d); }
void OnTitle(void*, org_kde_plasma_window*, const char*) {}
void OnAppId(void* d, org_kde_plasma_window*, const char* a) { W(d)->app_id = a; }
void OnState(void* d, org_kde_plasma_window*, uint32_t s) { W(d)->state = s; }
void OnDesktop(void*, org_kde_plasma_window*, int32_t) {}
void OnThemedIcon(void*, org_kde_plasma_window*, const char*) {}
void OnUnmapped(void* d, org_kde_plasma_window*) { W(d)->unmapped = true; }
void OnInitial(void*, org_kde_plasma_window*) {}
void OnParent(void*, org_kde_plasma_window*, org_kde_plasma_window*) {}
void OnGeometry(void* d, org_kde_plasma_window*, int32_t x, int32_t y, uint32_t w, uint32_t h) {
    W(d)->x = x, W(d)->y = y, W(d)->w = w, W(d)->h = h;
}
void OnIcon(void*, org_kde_plasma_window*) {}
void OnPid(void*, org_kde_plasma_window*, uint32_t) {}
void OnVd(void*, org_kde_plasma_window*, const char*) {}
void OnVdEntered(void* d, org_kde_plasma_window*, const char* id) { W(d)->desktops.emplace_back(id); }
void OnVdLeft(void* d, org_kde_plasma_window*, const char* id) {
    auto& v = W(d)->desktops;
    v.erase(std::remove(v.begin(), v.end(), std::string(id)), v.end());
}
void OnAppMenu(void*, org_kde_plasma_window*, const char*, const char*) {}
void OnResName(void*, org_kde_plasma_window*, const char*) {}
void OnClientGeometry(void*, org_kde_plasma_window*, int32_t, int32_t, uint32_t, uint32_t) {}
const org_kde_plasma_window_listener kWindowListener = {
    OnTitle, OnAppId, OnState,     OnDesktop, OnThemedIcon, OnUnmapped, OnInitial, OnParent,  OnGeometry,
    OnIcon,  OnPid,   OnVdEntered, OnVdLeft,  OnAppMenu,    OnVd,       OnVd,      OnResName, OnClientGeometry,
};

Session* S(void* d) { return static_cast<Session*>(d); }
void OnShowDesktop(void*, org_kde_plasma_window_management*, uint32_t) {}
void OnWindowId(void*, org_kde_plasma_window_management*, uint32_t) {}
void OnStackingIds(void*, org_kde_plasma_window_management*, wl_array*) {}
void OnStackingUuids(void* d, org_kde_plasma_window_management*, const char* uuids) {
    Session* s = S(d);
    s->stacking.clear();
    std::string list = uuids;
    for (size_t at = 0; at <= list.size();) {
        size_t end = list.find(';', at);
        if (end == std::string::npos) end = list.size();
        if (end > at) s->stacking.push_back(list.substr(at, end - at));
        at = end + 1;
    }
}
void OnWindowUuid(void* d, org_kde_plasma_window_management*, uint32_t, const char* uuid) {
    Session* s = S(d);
    auto w = std::make_unique<Window>();
    w->uuid = uuid;
    w->proxy = org_kde_plasma_window_management_get_window_by_uuid(s->wm, uuid);
    org_kde_plasma_window_add_listener(w->proxy, &kWindowListener, w.get());
    s->windows.push_back(std::move(w));
}
void OnStackingChanged(void*, org_kde_plasma_window_management*) {}
const org_kde_plasma_window_management_listener kWmListener = {
    OnShowDesktop, OnWindowId, OnStackingIds, OnStackingUuids, OnWindowUuid, OnStackingChanged,
};
void OnStacked(void* d, org_kde_plasma_stacking_order*, const char* uuid) { S(d)->stacking.emplace_back(uuid); }
void OnStackDone(void* d, org_kde_plasma_stacking_order* o) {
    S(d)->stacking_done = true;
    org_kde_plasma_stacking_order_destroy(o);
}
const org_kde_plasma_stacking_order_listener kStackingListener = {OnStacked, OnStackDone};

void OnGlobal(void* d, wl_registry* r, uint32_t name, const char* iface, uint32_t version) {
    Session* s = S(d);
    if (!std::strcmp(iface, org_kde_plasma_window_management_interface.name)) {
        s->wm_version = std::min<uint32_t>(version, 18);
        s->wm = static_cast<org_kde_plasma_window_management*>(
            wl_registry_bind(r, name, &org_kde_plasma_window_management_interface, s->wm_version));
        org_kde_plasma_window_management_add_listener(s->wm, &kWmListener, s);
    } else if (!std::strcmp(iface, org_kde_kwin_fake_input_interface.name)) {
        s->fake = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(r, name, &org_kde_kwin_fake_input_interface, std::min<uint32_t>(version, 4)));
        org_kde_kwin_fake_input_authenticate(s->fake, "keyflick tests", "clicks of the test bed");
    }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

Window* ByAppId(Session& s, const char* app_id) {
    for (auto& w : s.windows)
        if (!w->unmapped && w->app_id == app_id) return w.get();
    return nullptr;
}

int Run(Session& s, int argc, char** argv);

// Everything it made goes before it ends (the sanitizers' leak check runs at exit).
void Close(Session& s, wl_registry* registry) {
    for (auto& w : s.windows) org_kde_plasma_window_destroy(w->proxy);
    if (s.fake) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(s.fake));  // bound at 4: no destructor request
    if (s.wm) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(s.wm));
    wl_registry_destroy(registry);
    wl_display_roundtrip(s.display);
    wl_display_disconnect(s.display);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    Session s;
    s.display = wl_display_connect(nullptr);
    if (!s.display) {
        std::fprintf(stderr, "kwin_driver: no Wayland compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(s.display);
    wl_registry_add_listener(registry, &kRegistryListener, &s);
    const int status = Run(s, argc, argv);
    Close(s, registry);
    return status;
}

namespace {

int Run(Session& s, int argc, char** argv) {
    const std::string cmd = argv[1];
    wl_display_roundtrip(s.display);
    wl_display_roundtrip(s.display);
    wl_display_roundtrip(s.display);
    if (cmd == "globals") {
        std::printf("window-management %s\nfake-input %s\n", s.wm ? "granted" : "refused",
                    s.fake ? "granted" : "refused");
        return 0;
    }
    if (!s.wm || !s.fake) {
        std::fprintf(stderr, "kwin_driver: KWin did not grant the window list and fake input\n");
        return 1;
    }
    if (cmd == "list") {
        if (s.wm_version >= 17) {
            s.stacking.clear();
            org_kde_plasma_stacking_order_add_listener(org_kde_plasma_window_management_get_stacking_order(s.wm),
                                                       &kStackingListener, &s);
            while (!s.stacking_done && wl_display_roundtrip(s.display) >= 0) {
            }
        }
        for (const std::string& uuid : s.stacking) {
            for (auto& w : s.windows) {
                if (w->uuid != uuid || w->unmapped) continue;
                std::string state = (w->state & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE) ? "active" : "-";
                if (w->state & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED) state += ",minimized";
                std::printf("%s %s %d %d %u %u %s\n", w->uuid.c_str(), state.c_str(), w->x, w->y, w->w, w->h,
                            w->app_id.c_str());
            }
        }
        return 0;
    }
    if ((cmd == "click" || cmd == "move") && argc >= 4) {
        org_kde_kwin_fake_input_pointer_motion_absolute(s.fake, wl_fixed_from_int(std::atoi(argv[2])),
                                                        wl_fixed_from_int(std::atoi(argv[3])));
        wl_display_roundtrip(s.display);
        if (cmd == "click") {
            // A moment between the move and the button, as a hand gives: the client under
            // the pointer has had its enter and motion before the press.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            const uint32_t button = argc > 4 && !std::strcmp(argv[4], "right") ? BTN_RIGHT : BTN_LEFT;
            org_kde_kwin_fake_input_button(s.fake, button, WL_POINTER_BUTTON_STATE_PRESSED);
            org_kde_kwin_fake_input_button(s.fake, button, WL_POINTER_BUTTON_STATE_RELEASED);
        }
        wl_display_roundtrip(s.display);
        return 0;
    }
    if (cmd == "drag" && argc >= 5) {
        const int dx = std::atoi(argv[2]), dy = std::atoi(argv[3]), steps = std::max(1, std::atoi(argv[4]));
        org_kde_kwin_fake_input_button(s.fake, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        wl_display_roundtrip(s.display);
        for (int i = 0; i < steps; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            org_kde_kwin_fake_input_pointer_motion(s.fake, wl_fixed_from_int(dx / steps),
                                                   wl_fixed_from_int(dy / steps));
            wl_display_roundtrip(s.display);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        org_kde_kwin_fake_input_button(s.fake, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        wl_display_roundtrip(s.display);
        return 0;
    }
    if (cmd == "button") {
        org_kde_kwin_fake_input_button(s.fake, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        org_kde_kwin_fake_input_button(s.fake, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        wl_display_roundtrip(s.display);
        return 0;
    }
    if (cmd == "away" && argc >= 3) {
        Window* w = ByAppId(s, argv[2]);
        if (!w || w->desktops.size() != 1) {
            std::fprintf(stderr, "kwin_driver: no window %s on one desktop\n", argv[2]);
            return 1;
        }
        const std::string first = w->desktops[0];
        org_kde_plasma_window_request_enter_new_virtual_desktop(w->proxy);
        for (int i = 0; i < 200 && w->desktops.size() < 2; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            wl_display_roundtrip(s.display);
        }
        org_kde_plasma_window_request_leave_virtual_desktop(w->proxy, first.c_str());
        for (int i = 0; i < 200 && w->desktops.size() != 1; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            wl_display_roundtrip(s.display);
        }
        return w->desktops.size() == 1 && w->desktops[0] != first ? 0 : 1;
    }
    if (cmd == "steal" && argc >= 4) {
        Window* w = ByAppId(s, argv[2]);
        if (!w) {
            std::fprintf(stderr, "kwin_driver: no window %s\n", argv[2]);
            return 1;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[3]));
        unsigned long steals = 0;
        while (std::chrono::steady_clock::now() < until && !w->unmapped) {
            if (!(w->state & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE)) {
                org_kde_plasma_window_set_state(w->proxy, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE,
                                                ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE);
                ++steals;
            }
            if (wl_display_roundtrip(s.display) < 0) return 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        std::printf("%lu\n", steals);
        return 0;
    }
    if ((cmd == "activate" || cmd == "minimize") && argc >= 3) {
        Window* w = ByAppId(s, argv[2]);
        if (!w) {
            std::fprintf(stderr, "kwin_driver: no window %s\n", argv[2]);
            return 1;
        }
        const uint32_t flag = cmd == "activate" ? ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE
                                                : ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED;
        org_kde_plasma_window_set_state(w->proxy, flag, flag);
        for (int i = 0; i < 200 && !(w->state & flag); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            wl_display_roundtrip(s.display);
        }
        return (w->state & flag) ? 0 : 1;
    }
    return 2;
}

}  // namespace
