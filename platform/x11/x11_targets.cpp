/*
 * Keeps a table of other clients' windows by id and marks an entry gone once a DestroyNotify
 * arrives for the window or its top-level. Sighted selects structure events on both, and Destroyed
 * matches what comes back against the serial noted at that moment. An entry marked gone stays so
 * until the same id is sighted again or Forget drops it; Gone and FirstNoticeOfLoss only read that
 * mark.
 */
#include "platform/x11/x11_targets.h"

#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_window_at.h"

#include <algorithm>
#include <vector>

namespace kf::x11 {

void TargetWatch::Sighted(::Window window) {
    if (window == None) return;
    auto it = entries_.find(window);
    if (it != entries_.end() && !it->second.gone) {
        it->second.seen = ++sightings_;
        return;
    }
    // New, or the id of a window that has gone: whatever carries it now is another
    // window, watched afresh.
    InstallErrorHandlers();
    ErrorTrap trap(dpy_);
    const ::Window toplevel = ToplevelOf(dpy_, window);
    // Taken right before XSelectInput, so it is that request's serial: a DestroyNotify with a
    // lower one predates the watch.
    const unsigned long since = NextRequest(dpy_);
    XSelectInput(dpy_, window, StructureNotifyMask);
    if (toplevel != None && toplevel != window) XSelectInput(dpy_, toplevel, StructureNotifyMask);
    Entry entry;
    entry.toplevel = toplevel;
    entry.gone = trap.Caught();  // destroyed before the watch was set
    entry.seen = ++sightings_;
    entry.since = since;
    entries_[window] = entry;
    if (entries_.size() > kMaxWatched) Forget();
}

bool TargetWatch::Destroyed(::Window window, unsigned long serial) {
    bool watched = false;
    for (auto& [w, entry] : entries_) {
        // A top-level's end also marks each entry recorded beneath it, so the loop runs through
        // the whole table.
        if ((w == window || entry.toplevel == window) && serial >= entry.since) {
            entry.gone = true;
            watched = true;
        }
    }
    return watched;
}

bool TargetWatch::Gone(::Window window) const {
    const auto it = entries_.find(window);
    return it != entries_.end() && it->second.gone;
}

bool TargetWatch::FirstNoticeOfLoss(::Window window) {
    const auto it = entries_.find(window);
    if (it == entries_.end() || !it->second.gone || it->second.told) return false;
    it->second.told = true;
    return true;
}

// The oldest half of the sightings goes, and their windows no longer send us structure
// events.
void TargetWatch::Forget() {
    std::vector<unsigned long> order;
    order.reserve(entries_.size());
    for (const auto& [w, entry] : entries_) order.push_back(entry.seen);
    std::nth_element(order.begin(), order.begin() + static_cast<long>(order.size() / 2), order.end());
    // The counts are distinct, so with 4097 entries the 2048 oldest go and 2049 stay, the newest
    // among them.
    const unsigned long keep_from = order[order.size() / 2];
    ErrorTrap trap(dpy_);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.seen < keep_from) {
            if (!it->second.gone) XSelectInput(dpy_, it->first, NoEventMask);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace kf::x11
