// boxes.cpp - the core's message boxes, and the display's own notices (a failure of
// the display that the user must hear of, such as a pointer grab refused).
#include "platform/x11/x11_display.h"  // first: see there

#include "platform/x11/signals.h"
#include "platform/x11/text.h"

namespace kf::x11 {

// Once an end signal has come the pad is ending: a box would be dismissed at once, and
// a flood of them (a profile's messages) would only delay the end.  (The box's own
// loop hears of the signal when it waits, after this.)
void X11Display::ShowMessageBox(HWND box) {
    if (TakeEndSignal(end_signal_fd_)) ended_ = true;
    if (ended_) return;
    core::WindowView v;
    if (!core::View(box, &v)) return;
    // Transient for the owner's frame, else for the pad's frame when it is up.
    ::Window transient_for = None;
    if (XWin* owner = Find(FrameOf(v.owner)); owner != nullptr && owner->mapped) transient_for = owner->xid;
    for (auto& entry : windows_)
        if (transient_for == None && entry.second.kind == core::Kind::Frame && entry.second.mapped)
            transient_for = entry.second.xid;
    boxes_[box] = std::make_unique<BoxWindow>(c_, *painter_, *fonts_, Utf8FromPadText(v.caption, *code_page_),
                                              Utf8FromPadText(v.text, *code_page_), transient_for);
    XFlush(c_.dpy);
}

void X11Display::HideMessageBox(HWND box) { boxes_.erase(box); }

void X11Display::ShowNotice(const std::string& text) {
    notices_.push_back(std::make_unique<BoxWindow>(c_, *painter_, *fonts_, "Keyflick", text, None));
    XFlush(c_.dpy);
}

BoxWindow* X11Display::BoxOf(::Window xid, HWND* hwnd) {
    for (auto& entry : boxes_) {
        if (entry.second->Xid() == xid) {
            *hwnd = entry.first;
            return entry.second.get();
        }
    }
    for (auto& notice : notices_) {
        if (notice->Xid() == xid) {
            *hwnd = 0;
            return notice.get();
        }
    }
    return nullptr;
}

}  // namespace kf::x11
