/*
 * Keeps one record for each toplevel the compositor announces and for each container id asked
 * about, and answers lookups by HWND. The manager's listener makes a record and hangs the handle's
 * listener on it, with the record itself as the callback data. From then on the handle's events
 * write straight into that record. Changes of activation and closings also go to the owning list's
 * counter and, while one is set, to its watch.
 */
#include "platform/wayland/wayland_toplevels.h"

#include "platform/wayland/wayland_pick_rule.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client.h"

#include <wayland-client.h>

#include <cstring>

namespace kf::wayland {

namespace {

// The handle's events: the state a change ends in comes whole with each state event.
void OnTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
    static_cast<Toplevel*>(data)->title = title ? title : "";
}

void OnAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* app_id) {
    static_cast<Toplevel*>(data)->app_id = app_id ? app_id : "";
}

void OnOutputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void OnOutputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}

void OnState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    Toplevel* t = static_cast<Toplevel*>(data);
    const bool was_activated = t->activated;
    // The array names just the states that hold now, so both flags start off and an empty array
    // leaves them off. Eight bytes, for example, are two states.
    t->activated = false;
    t->minimized = false;
    const size_t n = states->size / sizeof(uint32_t);
    for (size_t i = 0; i < n; ++i) {
        uint32_t state = 0;
        std::memcpy(&state, static_cast<const char*>(states->data) + i * sizeof state, sizeof state);
        if (state == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) t->activated = true;
        if (state == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED) t->minimized = true;
    }
    // Gains and losses both count: activation passing from one toplevel to another adds 2. The
    // watch hears of gains alone, and a repeated activated state does neither.
    if (t->activated != was_activated && t->list) t->list->ActivationChanged();
    if (t->activated && !was_activated && t->list && t->list->watch) t->list->watch->BecameActive(t->hwnd);
}

void OnDone(void*, zwlr_foreign_toplevel_handle_v1*) {}

// The toplevel has gone: its record stays, closed, so that its HWND never names
// anything again.
void OnClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    Toplevel* t = static_cast<Toplevel*>(data);
    // Closing clears the flag without a state event, so the loss is counted here, before the flag
    // goes.
    if (t->activated && t->list) t->list->ActivationChanged();
    if (t->list && t->list->watch) ++t->list->watch->closed;
    t->closed = true;
    t->activated = false;
    // With the handle null, Destroy() passes this record over and does not destroy the proxy a
    // second time.
    t->handle = nullptr;
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
}

void OnParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

const zwlr_foreign_toplevel_handle_v1_listener handle_listener = {
    OnTitle, OnAppId, OnOutputEnter, OnOutputLeave, OnState, OnDone, OnClosed, OnParent,
};

}  // namespace

void Toplevels::Destroy() {
    for (auto& t : records_) {
        if (t->handle) zwlr_foreign_toplevel_handle_v1_destroy(t->handle);
        t->handle = nullptr;
    }
    if (manager_) zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    manager_ = nullptr;
}

void Toplevels::Attach(zwlr_foreign_toplevel_manager_v1* manager) {
    // Static because libwayland keeps the pointer to the listener, not a copy.
    static const zwlr_foreign_toplevel_manager_v1_listener listener = {OnToplevel, OnFinished};
    manager_ = manager;
    zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &listener, this);
}

void Toplevels::OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
    Toplevel* t = static_cast<Toplevels*>(data)->Add();
    t->handle = handle;
    // The record's address serves as callback data for good: the vector holds unique_ptrs, so its
    // growth moves no record.
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &handle_listener, t);
}

// The compositor is done with the manager: no new toplevels will be told of.
void Toplevels::OnFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager) {
    Toplevels* self = static_cast<Toplevels*>(data);
    zwlr_foreign_toplevel_manager_v1_destroy(manager);
    self->manager_ = nullptr;
    self->finished_ = true;
    if (self->watch) self->watch->manager_gone = true;
}

Toplevel* Toplevels::Add() {
    records_.push_back(std::make_unique<Toplevel>());
    Toplevel* t = records_.back().get();
    t->list = this;
    // The first record gets 0x100, the next 0x101, whether a handle or a container asked for it.
    t->hwnd = next_++;  // 2^31 toplevels before the top bit: more than any session makes
    by_hwnd_[t->hwnd] = t;
    return t;
}

Toplevel* Toplevels::Find(HWND hwnd) {
    const auto it = by_hwnd_.find(hwnd);
    if (it == by_hwnd_.end()) return nullptr;
    return it->second->bound ? it->second->bound : it->second;
}

Toplevel* Toplevels::Record(HWND hwnd) {
    const auto it = by_hwnd_.find(hwnd);
    return it == by_hwnd_.end() ? nullptr : it->second;
}

// A known container keeps its first record, and the app_id passed is then ignored. A new record
// has no handle until Bind() points it at one that has.
HWND Toplevels::OfContainer(int64_t con_id, const std::string& app_id) {
    const auto it = by_con_.find(con_id);
    if (it != by_con_.end()) return it->second->hwnd;
    Toplevel* t = Add();
    t->con_id = con_id;
    t->app_id = app_id;
    by_con_[con_id] = t;
    return t->hwnd;
}

Toplevel* Toplevels::Activated() {
    for (auto& t : records_)
        if (t->handle && t->activated) return t.get();
    return nullptr;
}

}  // namespace kf::wayland
