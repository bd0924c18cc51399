// x11_boxes.cpp - the core's message boxes, and the display's own notices.
#include "platform/x11/x11_boxes.h"

#include "platform/shared/desktop_keys.h"
#include "platform/x11/x11_desktop_path.h"

#include <algorithm>

#include "platform/x11/x11_text.h"

namespace kf::x11 {

Boxes::Boxes(const Connection& c, PaintKit& kit, Fonts& fonts, const CodePage& code_page, Windows& windows,
             bool keep_above, EndSignals& signals, InputQueue& queue)
    : c_(c),
      kit_(kit),
      fonts_(fonts),
      code_page_(code_page),
      windows_(windows),
      keep_above_(keep_above),
      signals_(signals),
      queue_(queue) {}

// Once an end signal has come the pad is ending: a box would be dismissed at once, and
// a flood of them (a profile's messages) would only delay the end.  (The box's own
// loop hears of the signal when it waits, after this.)
void Boxes::Show(HWND box) {
    if (signals_.Check()) return;
    core::WindowView v;
    if (!core::View(box, &v)) return;
    // Transient for the owner's frame, else for the pad's frame when it is up.
    ::Window transient_for = None;
    if (XWin* owner = windows_.Find(windows_.FrameOf(v.owner)); owner != nullptr && owner->mapped)
        transient_for = owner->xid;
    windows_.ForEachFrame([&transient_for](const XWin& frame) {
        if (transient_for == None && frame.mapped) transient_for = frame.xid;
    });
    std::string text = Utf8FromPadText(v.text, code_page_);
    // Where the desktop's own service types to the focused window (x11_desktop_path.h),
    // the first box since the pad's frame exists, its prompt to choose the target, says
    // so: that box comes before the choice.
    bool frame_exists = false;
    windows_.ForEachFrame([&frame_exists](const XWin&) { frame_exists = true; });
    if (DesktopKeys* keys = DesktopKeysInUse(); keys != nullptr && frame_exists && !told_target_) {
        text += std::string("\n\n") + keys->TargetNote();
        told_target_ = true;
    }
    boxes_[box] = std::make_unique<BoxWindow>(c_, kit_, fonts_, Utf8FromPadText(v.caption, code_page_), text,
                                              transient_for, keep_above_);
    XFlush(c_.dpy);
}

void Boxes::Hide(HWND box) { boxes_.erase(box); }

bool Boxes::Forget(HWND hwnd) { return boxes_.erase(hwnd) != 0; }

void Boxes::ShowNotice(const std::string& text) {
    notices_.push_back(std::make_unique<BoxWindow>(c_, kit_, fonts_, "Keyflick", text, None, keep_above_));
    XFlush(c_.dpy);
}

// The pad itself never takes the keyboard (its frame says input False): the focus
// stays in the window it types into.  Only a message box asks for the keys.
void Boxes::Focus(HWND toplevel) {
    auto it = boxes_.find(toplevel);
    if (it == boxes_.end()) return;
    XSetInputFocus(c_.dpy, it->second->Xid(), RevertToParent, CurrentTime);
}

BoxWindow* Boxes::BoxOf(::Window xid, HWND* hwnd) {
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

bool Boxes::Handle(const XEvent& ev) {
    HWND box_hwnd = 0;
    BoxWindow* box = BoxOf(ev.xany.window, &box_hwnd);
    if (box == nullptr) return false;
    if (box->Handle(ev)) {
        if (box_hwnd != 0) {
            queue_.Push(BoxDismissal(box_hwnd));
        } else {
            std::erase_if(notices_, [box](const std::unique_ptr<BoxWindow>& n) { return n.get() == box; });
        }
    }
    return true;
}

}  // namespace kf::x11
