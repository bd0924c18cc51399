// x11_pointer.cpp - the mouse's events, the capture as a pointer grab on the root, the
// pointer's shape, its position, and the window at a point of the screen.  Mouse
// buttons are numbered as the platform numbers them: 1 the left, 2 the right, 3 the
// middle.  Points are the pointer's, in screen coordinates.
#include "platform/x11/x11_pointer.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/cursorfont.h>

#include "platform/x11/x11_boxes.h"
#include "platform/x11/x11_delivery.h"
#include "platform/x11/x11_desktop_path.h"
#include "platform/x11/x11_foreign.h"
#include "platform/x11/x11_grab.h"
#include "platform/x11/x11_image.h"
#include "platform/x11/x11_system_menu.h"
#include "platform/x11/x11_window_at.h"

namespace kf::x11 {
namespace {

constexpr auto kGrabRetryFor = std::chrono::milliseconds(1000);
constexpr auto kGrabRetryEvery = std::chrono::milliseconds(20);

}  // namespace

int PlatformButton(unsigned x_button) {
    switch (x_button) {
    case Button1: return 1;
    case Button3: return 2;
    case Button2: return 3;
    default: return 0;  // the wheel and extra buttons
    }
}

Pointer::Pointer(const Connection& c, Windows& windows, Boxes& boxes, SystemMenu& menu, Foreign& foreign,
                 InputQueue& queue)
    : c_(c), windows_(windows), boxes_(boxes), menu_(menu), foreign_(foreign), queue_(queue) {}

Pointer::~Pointer() {
    for (auto& entry : cursors_) XFreeCursor(c_.dpy, entry.second);
    if (arrow_ != None) XFreeCursor(c_.dpy, arrow_);
}

void Pointer::FrameCreated(::Window xid) {
    if (pointer_ != 0 && !grabbed_) XDefineCursor(c_.dpy, xid, CursorOf(pointer_));
}

void Pointer::GrabAgain() {
    if (grabbed_) Regrab();
}

Input Pointer::MouseInput(InputKind kind, int x_root, int y_root, ::Window window, Time time, int button) {
    Input in;
    in.kind = kind;
    in.hwnd = windows_.HandleOf(window);
    in.pt = POINTL{c_.PlatformX(x_root), c_.PlatformY(y_root)};
    in.button = button;
    in.time = static_cast<ULONG>(time);
    return in;
}

void Pointer::OnButtonPress(const XButtonEvent& ev) {
    last_time_ = ev.time;
    int button = PlatformButton(ev.button);
    if (button == 0) return;
    if (button == 1 && StartDrag(ev)) return;
    if (button == 2) {
        menu_.Arm(windows_.FrameOf(HandleUnder(ev)), ev.x_root, ev.y_root, static_cast<ULONG>(ev.time));
    } else {
        menu_.Disarm();
    }
    queue_.Push(MouseInput(InputKind::ButtonDown, ev.x_root, ev.y_root, ev.window, ev.time, button));
}

// While the pointer is grabbed, every press arrives on the root: what lies under the
// pointer is found.
HWND Pointer::HandleUnder(const XButtonEvent& ev) const {
    if (HWND hwnd = windows_.HandleOf(ev.window)) return hwnd;
    return windows_.HandleOf(DeepestWindowAt(c_.dpy, ev.x_root, ev.y_root, nullptr));
}

void Pointer::OnButtonRelease(const XButtonEvent& ev) {
    last_time_ = ev.time;
    int button = PlatformButton(ev.button);
    if (button == 0) return;
    if (button == 1 && drag_.frame != None) {
        drag_.frame = None;
        return;
    }
    if (button == 2) menu_.Released();
    queue_.Push(MouseInput(InputKind::ButtonUp, ev.x_root, ev.y_root, ev.window, ev.time, button));
}

void Pointer::OnMotion(XMotionEvent& ev) {
    // Only the latest of a run of moves matters.
    XEvent next;
    while (XEventsQueued(c_.dpy, QueuedAlready) > 0) {
        XPeekEvent(c_.dpy, &next);
        if (next.type != MotionNotify) break;
        XNextEvent(c_.dpy, &next);
        ev = next.xmotion;
    }
    last_time_ = ev.time;
    if (drag_.frame != None) {
        XMoveWindow(c_.dpy, drag_.frame, drag_.x + ev.x_root - drag_.from_x, drag_.y + ev.y_root - drag_.from_y);
        return;
    }
    queue_.Push(MouseInput(InputKind::PointerMove, ev.x_root, ev.y_root, ev.window, ev.time, 0));
}

// A press on a frame that the display draws itself lands on the frame's own X window
// only outside its client: on the system menu control, which opens the menu below it,
// or on the rest of the border and the title strip, which drag the frame.
bool Pointer::StartDrag(const XButtonEvent& ev) {
    if (!windows_.DrawsOwnFrame() || capture_ != 0) return false;
    const XWin* w = windows_.Find(windows_.HandleOf(ev.window));
    if (w == nullptr || w->kind != core::Kind::Frame) return false;
    Box control{};
    if (windows_.OwnFrameControlAt(*w, ev.x, ev.y, &control) == core::Kind::SysMenu) {
        menu_.OpenAt(w->hwnd, ev.x_root - ev.x + control.x, ev.y_root - ev.y + control.y + control.h);
        return true;
    }
    ::Window child = None;
    int x = 0, y = 0;
    if (!XTranslateCoordinates(c_.dpy, w->xid, c_.root, 0, 0, &x, &y, &child)) return false;
    drag_ = Drag{w->xid, ev.x_root, ev.y_root, x, y};
    return true;
}

Pointer::Clock::time_point Pointer::NextRetry() const {
    return grab_retry_.on ? grab_retry_.next : Clock::time_point::max();
}

// Pointer 200 becomes a colour cursor once; the arrow (and anything the display
// cannot show) is the desktop's ordinary arrow.
Cursor Pointer::CursorOf(HPOINTER ptr) {
    if (ptr == 0) return None;  // no shape set yet: the windows' own (none is loaded)
    auto it = cursors_.find(ptr);
    if (it != cursors_.end()) return it->second;
    core::PointerView view;
    Cursor cursor = None;
    if (core::ViewPointer(ptr, &view) && view.kind == core::PointerKind::Resource && view.image != nullptr)
        cursor = MakeCursor(c_.dpy, *view.image, c_.scale);
    if (cursor == None) {
        if (arrow_ == None) arrow_ = XcursorLibraryLoadCursor(c_.dpy, "left_ptr");
        if (arrow_ == None) arrow_ = XCreateFontCursor(c_.dpy, XC_left_ptr);
        return arrow_;  // not cached under ptr: the arrow is freed once, as arrow_
    }
    cursors_.emplace(ptr, cursor);
    return cursor;
}

void Pointer::SetCapture(HWND hwnd) {
    if (hwnd == 0) {
        if (grabbed_ && !menu_.IsOpen()) UngrabPointer(c_.dpy, CurrentTime);
        grabbed_ = false;
        grab_retry_ = GrabRetry{};
        capture_ = 0;
        return;
    }
    if (DesktopKeysInUse() != nullptr) {
        PickFocusedWindow(hwnd);
        return;
    }
    grabbed_ = true;
    capture_ = hwnd;
    if (menu_.IsOpen()) return;  // the capture's grab comes back when it closes
    Regrab();
}

// While another client holds the pointer, the grab is tried again from the event loop
// (RetryGrab), so that the pad shows, paints and hears signals meanwhile.
void Pointer::Regrab() {
    grab_retry_ = GrabRetry{};
    std::string error;
    switch (TryGrabPointer(c_.dpy, CursorOf(pointer_), CurrentTime, &error)) {
    case GrabResult::Granted: return;
    case GrabResult::Busy:
        // The second of retries counts from the first retry, made once the event loop
        // runs: a slow start-up (the first grab comes while the frame is being made)
        // must not use it up before the pad is even shown.
        grab_retry_ = GrabRetry{true, std::chrono::steady_clock::now() + kGrabRetryEvery, {}};
        return;
    case GrabResult::Refused: GrabFailed(error); return;
    }
}

void Pointer::RetryGrab() {
    const auto now = std::chrono::steady_clock::now();
    if (!grab_retry_.on || now < grab_retry_.next) return;
    if (menu_.IsOpen()) {  // the menu holds the pointer now; its closing grabs again
        grab_retry_ = GrabRetry{};
        return;
    }
    if (grab_retry_.give_up == Clock::time_point{}) grab_retry_.give_up = now + kGrabRetryFor;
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
void Pointer::GrabFailed(const std::string& error) {
    grabbed_ = false;
    windows_.ForEachFrame([this](const XWin& frame) { XUndefineCursor(c_.dpy, frame.xid); });
    if (capture_ != 0) {
        Input in;
        in.kind = InputKind::CaptureLost;
        in.hwnd = capture_;
        queue_.Push(in);
        capture_ = 0;
    }
    boxes_.ShowNotice(
        error + " To try again, choose \"Target Another Window\" from the pad's menu (a right click on the pad).");
}

void Pointer::SetPointer(HPOINTER ptr) {
    pointer_ = ptr;
    Cursor cursor = CursorOf(ptr);
    if (grabbed_ && !menu_.IsOpen()) {
        ChangeGrabCursor(c_.dpy, cursor, CurrentTime);
        return;
    }
    windows_.ForEachFrame([this, cursor](const XWin& frame) { XDefineCursor(c_.dpy, frame.xid, cursor); });
}

POINTL Pointer::Position() {
    ::Window root = None, child = None;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(c_.dpy, c_.root, &root, &child, &x, &y, &wx, &wy, &mask);
    return POINTL{c_.PlatformX(x), c_.PlatformY(y)};
}

// A desktop that hides its native windows from the X server shows the pad no click on
// them, and the keys go to the focused window anyway: the choice ends at once, as
// though the user had released the button over that window.
void Pointer::PickFocusedWindow(HWND hwnd) {
    picking_ = true;
    const POINTL at = Position();
    Input in;
    in.hwnd = hwnd;
    in.pt = at;
    in.time = static_cast<ULONG>(last_time_);
    in.kind = InputKind::PointerMove;
    queue_.Push(in);
    in.kind = InputKind::ButtonUp;
    in.button = 1;
    queue_.Push(in);
}

HWND Pointer::WindowAt(POINTL pt, bool children) {
    if (picking_) {
        picking_ = false;
        return static_cast<HWND>(kFocusedWindow);
    }
    ::Window toplevel = None;
    ::Window deepest = DeepestWindowAt(c_.dpy, c_.ColumnOf(pt.x), c_.RowOf(pt.y), &toplevel);
    ::Window found = children ? deepest : toplevel;
    if (found == None || found == c_.root) return HWND_DESKTOP;
    if (HWND ours = windows_.HandleOf(found)) return ours;
    HWND box = 0;
    if (boxes_.BoxOf(found, &box) != nullptr) return box != 0 ? box : HWND_DESKTOP;
    if (menu_.IsOpen() && found == menu_.Xid()) return menu_.Frame();
    // A window of another client: its X id is the handle (top bits clear), and it
    // stands for this window until its destruction is seen.
    foreign_.Delivery().Sighted(found);
    return static_cast<HWND>(found);
}

}  // namespace kf::x11
