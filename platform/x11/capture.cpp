// capture.cpp - the mouse capture as a pointer grab on the root, the pointer's shape,
// its position, and the window at a point of the screen.
#include "platform/x11/x11_display.h"  // first: see there

#include <X11/Xcursor/Xcursor.h>
#include <X11/cursorfont.h>

#include "platform/x11/delivery.h"
#include "platform/x11/grab.h"
#include "platform/x11/image.h"
#include "platform/x11/window_at.h"

namespace kf::x11 {
namespace {

constexpr auto kGrabRetryFor = std::chrono::milliseconds(1000);
constexpr auto kGrabRetryEvery = std::chrono::milliseconds(20);

}  // namespace

// Pointer 200 becomes a colour cursor once; the arrow (and anything the display
// cannot show) is the desktop's ordinary arrow.
Cursor X11Display::CursorOf(HPOINTER ptr) {
    if (ptr == 0) return None;  // no shape set yet: the windows' own (none is loaded)
    auto it = cursors_.find(ptr);
    if (it != cursors_.end()) return it->second;
    core::PointerView view;
    Cursor cursor = None;
    if (core::ViewPointer(ptr, &view) && view.kind == core::PointerKind::Resource && view.image != nullptr)
        cursor = MakeCursor(c_.dpy, *view.image);
    if (cursor == None) {
        if (arrow_ == None) arrow_ = XcursorLibraryLoadCursor(c_.dpy, "left_ptr");
        if (arrow_ == None) arrow_ = XCreateFontCursor(c_.dpy, XC_left_ptr);
        return arrow_;  // not cached under ptr: the arrow is freed once, as arrow_
    }
    cursors_.emplace(ptr, cursor);
    return cursor;
}

void X11Display::SetCapture(HWND hwnd) {
    if (hwnd == 0) {
        if (grabbed_ && !pulldown_->IsOpen()) UngrabPointer(c_.dpy, CurrentTime);
        grabbed_ = false;
        grab_retry_ = GrabRetry{};
        capture_ = 0;
        return;
    }
    grabbed_ = true;
    capture_ = hwnd;
    if (pulldown_->IsOpen()) return;  // the capture's grab comes back when it closes
    Regrab();
}

// While another client holds the pointer, the grab is tried again from the event loop
// (RetryGrab), so that the pad shows, paints and hears signals meanwhile.
void X11Display::Regrab() {
    grab_retry_ = GrabRetry{};
    std::string error;
    switch (TryGrabPointer(c_.dpy, CursorOf(pointer_), CurrentTime, &error)) {
    case GrabResult::Granted: return;
    case GrabResult::Busy: {
        const auto now = std::chrono::steady_clock::now();
        grab_retry_ = GrabRetry{true, now + kGrabRetryEvery, now + kGrabRetryFor};
        return;
    }
    case GrabResult::Refused: GrabFailed(error); return;
    }
}

void X11Display::RetryGrab() {
    const auto now = std::chrono::steady_clock::now();
    if (!grab_retry_.on || now < grab_retry_.next) return;
    if (pulldown_->IsOpen()) {  // the menu holds the pointer now; its closing grabs again
        grab_retry_ = GrabRetry{};
        return;
    }
    std::string error;
    const GrabResult result = TryGrabPointer(c_.dpy, CursorOf(pointer_), CurrentTime, &error);
    if (result == GrabResult::Busy && now < grab_retry_.give_up) {
        grab_retry_.next = now + kGrabRetryEvery;
        return;
    }
    grab_retry_ = GrabRetry{};
    if (result != GrabResult::Granted) GrabFailed(error);
}

// The capture is over: the core hears of it (the window that held it is no longer
// choosing anything), the pointer over our frames is the desktop's again, and the
// user is told how to try once more.
void X11Display::GrabFailed(const std::string& error) {
    grabbed_ = false;
    for (auto& entry : windows_)
        if (entry.second.kind == core::Kind::Frame) XUndefineCursor(c_.dpy, entry.second.xid);
    if (capture_ != 0) {
        Input in;
        in.kind = InputKind::CaptureLost;
        in.hwnd = capture_;
        Push(in);
        capture_ = 0;
    }
    ShowNotice(error + " To try again, choose \"Target Another Window\" from the pad's menu (a right click on the pad).");
}

void X11Display::SetPointer(HPOINTER ptr) {
    pointer_ = ptr;
    Cursor cursor = CursorOf(ptr);
    if (grabbed_ && !pulldown_->IsOpen()) {
        ChangeGrabCursor(c_.dpy, cursor, CurrentTime);
        return;
    }
    for (auto& entry : windows_)
        if (entry.second.kind == core::Kind::Frame) XDefineCursor(c_.dpy, entry.second.xid, cursor);
}

POINTL X11Display::PointerPos() {
    ::Window root = None, child = None;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(c_.dpy, c_.root, &root, &child, &x, &y, &wx, &wy, &mask);
    return POINTL{x, c_.PlatformY(y)};
}

HWND X11Display::WindowAt(POINTL pt, bool children) {
    ::Window toplevel = None;
    ::Window deepest = DeepestWindowAt(c_.dpy, static_cast<int>(pt.x), c_.RowOf(pt.y), &toplevel);
    ::Window found = children ? deepest : toplevel;
    if (found == None || found == c_.root) return HWND_DESKTOP;
    if (HWND ours = HandleOf(found)) return ours;
    HWND box = 0;
    if (BoxOf(found, &box) != nullptr) return box != 0 ? box : HWND_DESKTOP;
    if (pulldown_->IsOpen() && found == pulldown_->Xid()) return pulldown_frame_;
    // A window of another client: its X id is the handle (top bits clear), and it
    // stands for this window until its destruction is seen.
    Delivery().Sighted(found);
    return static_cast<HWND>(found);
}

}  // namespace kf::x11
