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
        return;
    }
    grabbed_ = true;
    if (pulldown_->IsOpen()) return;  // the capture's grab comes back when it closes
    Regrab();
}

void X11Display::Regrab() {
    std::string error;
    if (GrabPointer(c_.dpy, CursorOf(pointer_), CurrentTime, &error)) return;
    grabbed_ = false;
    ShowNotice(error);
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
