// wayland_toplevels.h - the toplevels of other clients, as handles of ours.
//
// The foreign-toplevel manager announces every toplevel of the session with a handle
// object of its own; each gets an HWND of ours for as long as the pad runs: nonzero,
// top bit clear (ours have it set), never given to another toplevel, so that a target
// that has closed stays closed and its keys can never reach a later window.  A view
// that the compositor's IPC found under the pointer gets an HWND too (one per
// container id), and is bound to its handle when it is first focused.
#pragma once

#include "platform/core/window_info.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace kf::wayland {

class Toplevels;
struct PickRecord;

struct Toplevel {
    Toplevels* list = nullptr;  // the list it belongs to
    HWND hwnd = 0;
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;  // null once closed, or while unbound
    int64_t con_id = 0;                                 // the IPC's container id, 0 for none
    Toplevel* bound = nullptr;                          // a container's record: the handle's record, once known
    std::string title, app_id;
    bool activated = false;
    bool minimized = false;  // as the compositor reports it (sway never does)
    bool closed = false;
    bool told_closed = false;  // the loss has been reported
    bool told_hidden = false;  // that it is minimized, since it last was not
};

class Toplevels {
public:
    Toplevels() = default;
    ~Toplevels() { Destroy(); }
    // Destroys every handle and the manager (before their queue goes); the records stay.
    void Destroy();
    Toplevels(const Toplevels&) = delete;
    Toplevels& operator=(const Toplevels&) = delete;

    // Listens to the manager (already bound, on the Foreign's queue); its toplevels
    // come in at the next round trip.
    void Attach(zwlr_foreign_toplevel_manager_v1* manager);
    bool Attached() const { return manager_ != nullptr; }

    // The record of a handle of ours; a container's record that is bound answers for
    // its handle.  Null for a handle that was never given.
    Toplevel* Find(HWND hwnd);
    // The record of a handle of ours itself (a container's, though it is bound).
    Toplevel* Record(HWND hwnd);
    // The handle of a container of the IPC: the same one while it exists.
    HWND OfContainer(int64_t con_id, const std::string& app_id);
    // The toplevel that the compositor reports activated now; null for none.
    Toplevel* Activated();
    // How many times a toplevel's activated state has changed: the same count at two
    // moments means that the activated toplevel stayed the same in between.
    unsigned long ActivationChanges() const { return activation_changes_; }
    void ActivationChanged() { ++activation_changes_; }
    // Binds a container's record to the record of a handle.
    static void Bind(Toplevel* container, Toplevel* toplevel) { container->bound = toplevel; }

    // While a choice by a click is resolved: every toplevel that becomes active, every
    // one that closes and the manager's end go into it (null: none is watched).
    PickRecord* watch = nullptr;
    bool Finished() const { return finished_; }

private:
    static void OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle);
    static void OnFinished(void* data, zwlr_foreign_toplevel_manager_v1*);
    Toplevel* Add();

    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    std::vector<std::unique_ptr<Toplevel>> records_;  // never removed: a closed one stays closed
    std::unordered_map<HWND, Toplevel*> by_hwnd_;
    std::unordered_map<int64_t, Toplevel*> by_con_;
    // The first handle given: above the special values of platform/pm.h (HWND_DESKTOP
    // to HWND_BOTTOM), so that none is ever taken for one of them.
    HWND next_ = 0x100;
    unsigned long activation_changes_ = 0;
    bool finished_ = false;  // the compositor ended the manager
};

}  // namespace kf::wayland
