// windows.cpp - each window of ours that can be seen is an X window: the frame a
// top-level, the client and the push buttons its children.  The frame's own controls
// (title bar, system menu, min/max) have no size here, since the window manager draws
// the decorations; menus and message boxes are shown by menu.cpp and message_box.cpp.
//
// Geometry goes from the core to X at once for children.  A frame's changes wait for
// the next wait for input, so that the frame first appears at the size the program
// gives it right after creating it, not at the size of its creation.
#include "platform/x11/x11_display.h"  // first: see there

#include <algorithm>

#include "platform/x11/errors.h"

namespace kf::x11 {
namespace {

bool SameBox(const Box& a, const Box& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool HasXWindow(core::Kind kind) {
    switch (kind) {
    case core::Kind::Frame:
    case core::Kind::Client:
    case core::Kind::Button:
    case core::Kind::Other: return true;
    default: return false;
    }
}

// The smallest frame that X can show.
constexpr int kFrameMinimum = 1;

constexpr long kChildEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

}  // namespace

XWin* X11Display::Find(HWND hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : &it->second;
}

HWND X11Display::HandleOf(::Window xid) const {
    auto it = by_xid_.find(xid);
    return it == by_xid_.end() ? 0 : it->second;
}

HWND X11Display::FrameOf(HWND hwnd) const {
    core::WindowView v;
    while (core::View(hwnd, &v)) {
        if (v.kind == core::Kind::Frame) return hwnd;
        hwnd = v.parent;
    }
    return 0;
}

// The X geometry of a window: relative to its parent's top-left corner, y down.
Box X11Display::GeometryOf(const core::WindowView& v) const {
    LONG w = v.rect.xRight - v.rect.xLeft, h = v.rect.yTop - v.rect.yBottom;
    LONG parent_h = c_.height;
    core::WindowView parent;
    if (v.parent != HWND_DESKTOP && core::View(v.parent, &parent)) parent_h = parent.rect.yTop - parent.rect.yBottom;
    return Box{static_cast<int>(v.rect.xLeft), static_cast<int>(parent_h - v.rect.yTop), static_cast<int>(w),
               static_cast<int>(h)};
}

void X11Display::WindowCreated(HWND hwnd) {
    core::WindowView v;
    if (!core::View(hwnd, &v) || !HasXWindow(v.kind)) return;
    XWin w;
    w.hwnd = hwnd;
    w.kind = v.kind;
    if (v.kind == core::Kind::Frame) {
        w.xid = CreateFrameWindow(v);
    } else {
        XWin* parent = Find(v.parent);
        if (parent == nullptr) return;
        Box g = GeometryOf(v);
        XSetWindowAttributes attrs{};
        attrs.event_mask = kChildEvents;
        attrs.bit_gravity = ForgetGravity;
        unsigned long mask = CWEventMask | CWBitGravity;
        if (v.kind == core::Kind::Button) {
            attrs.background_pixel = painter_->PixelOf(Shade::Face);
            mask |= CWBackPixel;
        } else {
            attrs.background_pixel = painter_->PixelOf(CLR_WHITE);
            mask |= CWBackPixel;
        }
        w.xid = XCreateWindow(c_.dpy, parent->xid, g.x, g.y, static_cast<unsigned>(std::max(1, g.w)),
                              static_cast<unsigned>(std::max(1, g.h)), 0, CopyFromParent, InputOutput,
                              CopyFromParent, mask, &attrs);
        w.asked = g;
    }
    by_xid_[w.xid] = hwnd;
    XWin& stored = windows_[hwnd] = w;
    if (v.kind != core::Kind::Frame) SyncChild(stored, v);
}

void X11Display::WindowDestroyed(HWND hwnd) {
    if (boxes_.erase(hwnd) != 0) return;
    XWin* w = Find(hwnd);
    if (w == nullptr) return;
    if (pulldown_frame_ == hwnd) ClosePullDown();
    if (armed_.frame == hwnd) armed_ = Armed{};
    painter_->Forget(w->xid);
    XDestroyWindow(c_.dpy, w->xid);
    by_xid_.erase(w->xid);
    windows_.erase(hwnd);
}

void X11Display::WindowChanged(HWND hwnd) {
    XWin* w = Find(hwnd);
    core::WindowView v;
    if (w == nullptr || !core::View(hwnd, &v)) return;
    if (w->kind == core::Kind::Frame) {
        if (w->mapped) SyncFrame(*w, v);  // else at the next wait for input
    } else {
        SyncChild(*w, v);
    }
}

void X11Display::SyncChild(XWin& w, const core::WindowView& v) {
    Box g = GeometryOf(v);
    if (!SameBox(g, w.asked)) {
        XMoveResizeWindow(c_.dpy, w.xid, g.x, g.y, static_cast<unsigned>(std::max(1, g.w)),
                          static_cast<unsigned>(std::max(1, g.h)));
        w.asked = g;
    }
    bool show = v.visible && g.w > 0 && g.h > 0;  // X has no empty windows
    if (show && !w.mapped) XMapWindow(c_.dpy, w.xid);
    if (!show && w.mapped) XUnmapWindow(c_.dpy, w.xid);
    w.mapped = show;
}

void X11Display::SyncFrame(XWin& w, const core::WindowView& v) {
    Box g = GeometryOf(v);
    // X has no empty windows: a frame asked to be narrower or lower than a pixel (a
    // profile's width 0, a negative one, one that wrapped round in 16 bits) is shown a
    // pixel wide or high, and the server's answer gives the core that size too.  The
    // window manager's decorations stay as wide as it makes them.
    g.w = std::max(g.w, kFrameMinimum);
    g.h = std::max(g.h, kFrameMinimum);
    if (v.text != w.title) SetTitle(w, v.text);
    bool show = v.visible;
    if (!show) {
        if (w.mapped) XWithdrawWindow(c_.dpy, w.xid, c_.screen);
        w.mapped = false;
        w.iconic = false;
        return;
    }
    if (!w.mapped) {
        // First shown (or shown again): the size is the program's, the place the
        // window manager's.
        XResizeWindow(c_.dpy, w.xid, static_cast<unsigned>(g.w), static_cast<unsigned>(g.h));
        SetSizeHints(w.xid, g.w, g.h);
        w.asked = g;
        if (v.minimized) {
            XWMHints hints{};
            hints.flags = StateHint | InputHint;
            hints.input = False;
            hints.initial_state = IconicState;
            XSetWMHints(c_.dpy, w.xid, &hints);
            w.iconic = true;
        }
        XMapWindow(c_.dpy, w.xid);
        w.mapped = true;
        return;
    }
    // Ask only for what differs from both the server's last word and our last request:
    // a ConfigureNotify that reports an older request must not start a tug of war.
    bool size_differs = !(w.known_valid && g.w == w.known.w && g.h == w.known.h) && !(g.w == w.asked.w && g.h == w.asked.h);
    bool place_differs = w.known_valid && !(g.x == w.known.x && g.y == w.known.y) && !(g.x == w.asked.x && g.y == w.asked.y);
    if (size_differs || place_differs) {
        XWindowChanges changes{};
        changes.x = g.x;
        changes.y = g.y;
        changes.width = g.w;
        changes.height = g.h;
        unsigned mask = (size_differs ? (CWWidth | CWHeight) : 0) | (place_differs ? (CWX | CWY) : 0);
        XConfigureWindow(c_.dpy, w.xid, mask, &changes);
        if (size_differs) {
            w.asked.w = g.w;
            w.asked.h = g.h;
        }
        if (place_differs) {
            w.asked.x = g.x;
            w.asked.y = g.y;
        }
    }
    if (v.minimized && !w.iconic) {
        XIconifyWindow(c_.dpy, w.xid, c_.screen);
        w.iconic = true;
    } else if (!v.minimized && w.iconic) {
        XMapWindow(c_.dpy, w.xid);
        w.iconic = false;
    }
}

void X11Display::SyncFrames() {
    for (auto& entry : windows_) {
        XWin& w = entry.second;
        core::WindowView v;
        if (w.kind == core::Kind::Frame && core::View(w.hwnd, &v)) SyncFrame(w, v);
    }
}

POINTL X11Display::PlaceFrame(LONG, LONG h) {
    // The window manager places the frame; until it says where, the core holds the
    // top-left corner of the screen.
    return POINTL{0, c_.height - h};
}

}  // namespace kf::x11
