// x11_windows.cpp - each window of ours that can be seen is an X window: the frame a
// top-level, the client and the push buttons its children.  The frame's own controls
// (title bar, system menu, min/max) have no size here, since the window manager draws
// the decorations; menus and message boxes are shown by the parts of their own
// (x11_system_menu.cpp, x11_boxes.cpp).
//
// Geometry goes from the core to X at once for children.  A frame's changes wait for
// the next wait for input, so that the frame first appears at the size the program
// gives it right after creating it, not at the size of its creation.
//
// The core's geometry is in the pad's pixels, the server's is in its own: the desktop's
// scale (x11_connection.h) multiplies every edge, so that neighbouring buttons meet
// without a gap at any scale.  A frame's geometry is kept in the pad's pixels (asked,
// known) and compared there, so that the rounding between the two never starts a
// request.
#include "platform/x11/x11_windows.h"

#include <algorithm>

#include "platform/x11/x11_errors.h"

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

// X has no empty windows: a frame asked to be narrower or lower than a pixel (a
// profile's width 0, a negative one, one that wrapped round in 16 bits) is shown a
// pixel wide or high, and the server's answer gives the core that size too.  The
// window manager's decorations stay as wide as it makes them.
Box FrameBox(Box g) {
    g.w = std::max(g.w, kFrameMinimum);
    g.h = std::max(g.h, kFrameMinimum);
    return g;
}

constexpr long kChildEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

}  // namespace

Windows::Windows(const Connection& c, PaintKit& kit, Fonts& fonts, const CodePage& code_page, std::vector<long> icon,
                 bool keep_above, InputQueue& queue)
    : c_(c),
      kit_(kit),
      fonts_(fonts),
      code_page_(code_page),
      icon_(std::move(icon)),
      keep_above_(keep_above),
      queue_(queue) {}

Windows::~Windows() {
    for (auto& entry : windows_)
        if (entry.second.kind == core::Kind::Frame && !entry.second.gone) XDestroyWindow(c_.dpy, entry.second.xid);
}

XWin* Windows::Find(HWND hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : &it->second;
}

HWND Windows::HandleOf(::Window xid) const {
    auto it = by_xid_.find(xid);
    return it == by_xid_.end() ? 0 : it->second;
}

HWND Windows::FrameOf(HWND hwnd) const { return core::FrameAround(hwnd); }

// The geometry of a window in the pad's pixels: relative to its parent's top-left
// corner, y down.
Box Windows::LogicalGeometryOf(const core::WindowView& v) const {
    LONG parent_h = c_.LogicalHeight();
    core::WindowView parent;
    if (v.parent != HWND_DESKTOP && core::View(v.parent, &parent)) parent_h = parent.rect.yTop - parent.rect.yBottom;
    return widgets::BoxOfRect(v.rect, parent_h);
}

// The same in the server's pixels.
Box Windows::GeometryOf(const core::WindowView& v) const { return c_.PxBox(LogicalGeometryOf(v)); }

::Window Windows::Create(HWND hwnd) {
    core::WindowView v;
    if (!core::View(hwnd, &v) || !HasXWindow(v.kind)) return None;
    XWin w;
    w.hwnd = hwnd;
    w.kind = v.kind;
    if (v.kind == core::Kind::Frame) {
        w.xid = CreateFrameWindow(v);
    } else {
        XWin* parent = Find(v.parent);
        if (parent == nullptr) return None;
        Box g = GeometryOf(v);
        XSetWindowAttributes attrs{};
        attrs.event_mask = kChildEvents;
        attrs.bit_gravity = ForgetGravity;
        unsigned long mask = CWEventMask | CWBitGravity;
        if (v.kind == core::Kind::Button) {
            attrs.background_pixel = kit_.PixelOf(Shade::Face);
            mask |= CWBackPixel;
        } else {
            attrs.background_pixel = kit_.PixelOf(CLR_WHITE);
            mask |= CWBackPixel;
        }
        w.xid = XCreateWindow(c_.dpy, parent->xid, g.x, g.y, static_cast<unsigned>(std::max(1, g.w)),
                              static_cast<unsigned>(std::max(1, g.h)), 0, CopyFromParent, InputOutput, CopyFromParent,
                              mask, &attrs);
        w.asked = g;
    }
    by_xid_[w.xid] = hwnd;
    XWin& stored = windows_[hwnd] = w;
    if (v.kind != core::Kind::Frame) SyncChild(stored, v);
    return v.kind == core::Kind::Frame ? stored.xid : None;
}

void Windows::Destroy(HWND hwnd) {
    XWin* w = Find(hwnd);
    if (w == nullptr) return;
    kit_.Forget(w->xid);
    if (!w->gone) XDestroyWindow(c_.dpy, w->xid);
    by_xid_.erase(w->xid);
    windows_.erase(hwnd);
}

void Windows::Changed(HWND hwnd) {
    XWin* w = Find(hwnd);
    core::WindowView v;
    if (w == nullptr || !core::View(hwnd, &v)) return;
    if (w->kind == core::Kind::Frame) {
        if (w->mapped && !w->gone) SyncFrame(*w, v);  // else at the next wait for input
    } else {
        SyncChild(*w, v);
    }
}

void Windows::SyncChild(XWin& w, const core::WindowView& v) {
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

// A frame follows the core in steps: its title; hidden or shown; when shown for the
// first time, the size to map it at; when shown already, the changes of place and size
// to ask for; and last whether it is minimized.
void Windows::SyncFrame(XWin& w, const core::WindowView& v) {
    const Box g = FrameBox(LogicalGeometryOf(v));
    if (!w.titled || v.text != w.title) SetTitle(w, v.text);
    if (!v.visible) {
        WithdrawFrame(w);
        return;
    }
    if (!w.mapped) {
        ShowFrame(w, g, v.minimized);
        return;
    }
    AskFor(w, g, FrameChangesToAsk(w, g));
    FollowMinimized(w, v.minimized);
}

// Hidden: withdrawn, so that the window manager forgets it until it is shown again.
void Windows::WithdrawFrame(XWin& w) {
    if (w.mapped) XWithdrawWindow(c_.dpy, w.xid, c_.screen);
    w.mapped = false;
    w.iconic = false;
}

// First shown (or shown again): the size is the program's, the place the window
// manager's; a frame minimized before it is shown starts as an icon.  The states asked
// for go in before each map: a window manager forgets them when it withdraws a window.
// A frame too narrow for its title in the window manager's title bar is shown as wide
// as the title needs (x11_frame_hints.cpp: TitleRoom); the user may make it narrower again.
void Windows::ShowFrame(XWin& w, const Box& g, bool iconic) {
    Box px = c_.PxBox(g);
    px.w = std::max(px.w, TitleRoom(w.title));
    XResizeWindow(c_.dpy, w.xid, static_cast<unsigned>(px.w), static_cast<unsigned>(px.h));
    SetSizeHints(w.xid, px.w, px.h);
    SetStates(w.xid);
    w.asked = g;
    if (iconic) {
        XWMHints hints{};
        hints.flags = StateHint | InputHint;
        hints.input = False;
        hints.initial_state = IconicState;
        XSetWMHints(c_.dpy, w.xid, &hints);
        w.iconic = true;
    }
    if (DrawsOwnFrame() && !w.placed) {
        PlaceOwnFrame(w, px.w);
        w.placed = true;
    }
    XMapWindow(c_.dpy, w.xid);
    w.mapped = true;
}

unsigned FrameChangesToAsk(const XWin& w, const Box& g) {
    bool size_differs =
        !(w.known_valid && g.w == w.known.w && g.h == w.known.h) && !(g.w == w.asked.w && g.h == w.asked.h);
    bool place_differs =
        w.known_valid && !(g.x == w.known.x && g.y == w.known.y) && !(g.x == w.asked.x && g.y == w.asked.y);
    return (size_differs ? (CWWidth | CWHeight) : 0u) | (place_differs ? (CWX | CWY) : 0u);
}

void Windows::AskFor(XWin& w, const Box& g, unsigned changes) {
    if (changes == 0) return;
    const Box px = c_.PxBox(g);
    XWindowChanges values{};
    values.x = px.x;
    values.y = px.y;
    values.width = px.w;
    values.height = px.h;
    XConfigureWindow(c_.dpy, w.xid, changes, &values);
    if (changes & CWWidth) {
        w.asked.w = g.w;
        w.asked.h = g.h;
    }
    if (changes & CWX) {
        w.asked.x = g.x;
        w.asked.y = g.y;
    }
}

// Minimized or restored by the program: iconified, or mapped again.  (What the window
// manager does to the frame comes back through OnMap and OnUnmap.)
void Windows::FollowMinimized(XWin& w, bool minimized) {
    if (minimized && !w.iconic) {
        XIconifyWindow(c_.dpy, w.xid, c_.screen);
        w.iconic = true;
    } else if (!minimized && w.iconic) {
        XMapWindow(c_.dpy, w.xid);
        w.iconic = false;
    }
}

void Windows::SyncFrames() {
    for (auto& entry : windows_) {
        XWin& w = entry.second;
        core::WindowView v;
        if (w.kind == core::Kind::Frame && !w.gone && core::View(w.hwnd, &v)) SyncFrame(w, v);
    }
}

POINTL Windows::PlaceFrame(LONG, LONG h) const {
    // The window manager places the frame; until it says where, the core holds the
    // top-left corner of the screen.
    return POINTL{0, c_.Flip().EdgeY(h)};
}

void Windows::OnExpose(const XExposeEvent& ev) {
    if (ev.count != 0) return;  // the last of a series says it for all
    HWND hwnd = HandleOf(ev.window);
    if (hwnd == 0) return;
    if (const XWin* w = Find(hwnd); w != nullptr && w->kind == core::Kind::Frame && DrawsOwnFrame()) PaintOwnFrame(*w);
    Input in;
    in.kind = InputKind::Repaint;
    in.hwnd = hwnd;
    queue_.Push(in);
}

void Windows::OnConfigure(const XConfigureEvent& ev) {
    HWND hwnd = HandleOf(ev.window);
    XWin* w = Find(hwnd);
    if (w == nullptr || w->kind != core::Kind::Frame) return;
    // Behind a reparenting window manager the event's x and y are the decoration's;
    // ask where the frame lies on the screen.
    int x = 0, y = 0;
    ::Window child = None;
    if (!XTranslateCoordinates(c_.dpy, w->xid, c_.root, 0, 0, &x, &y, &child)) return;
    w->known = c_.LogicalBox(Box{x, y, ev.width, ev.height});
    w->known_valid = true;
    Input in;
    in.kind = InputKind::Configure;
    in.hwnd = hwnd;
    in.x = w->known.x;
    in.y = c_.Flip().EdgeY(w->known.y + w->known.h);
    in.w = w->known.w;
    in.h = w->known.h;
    queue_.Push(in);
}

void Windows::OnClientMessage(const XClientMessageEvent& ev) {
    if (ev.message_type != c_.atoms.WM_PROTOCOLS || static_cast<Atom>(ev.data.l[0]) != c_.atoms.WM_DELETE_WINDOW)
        return;
    HWND hwnd = HandleOf(ev.window);
    if (hwnd == 0) return;
    Input in;
    in.kind = InputKind::CloseRequest;
    in.hwnd = hwnd;
    queue_.Push(in);
}

// The frame's X window and its children are gone for good: nothing more is asked of
// them, and the pad closes as it does on the close request (capture released, keycodes
// given back, status 0).
void Windows::OnDestroy(const XDestroyWindowEvent& ev) {
    XWin* w = Find(HandleOf(ev.window));
    if (w == nullptr || w->kind != core::Kind::Frame || w->gone) return;
    w->gone = true;
    w->mapped = false;
    Input in;
    in.kind = InputKind::CloseRequest;
    in.hwnd = w->hwnd;
    queue_.Push(in);
}

bool Windows::EndsAFrame(const XEvent& ev) const {
    bool close = ev.type == ClientMessage && ev.xclient.message_type == c_.atoms.WM_PROTOCOLS &&
                 static_cast<Atom>(ev.xclient.data.l[0]) == c_.atoms.WM_DELETE_WINDOW;
    bool destroyed = ev.type == DestroyNotify;
    if (!close && !destroyed) return false;
    auto it = windows_.find(HandleOf(ev.xany.window));
    return it != windows_.end() && it->second.kind == core::Kind::Frame;
}

// A frame that the window manager maps again after iconifying it is restored; one it
// unmaps while we keep it shown is iconified.  The core learns either as the system
// command it would be from the system menu.
void Windows::OnMap(const XMapEvent& ev) {
    XWin* w = Find(HandleOf(ev.window));
    if (w == nullptr || w->kind != core::Kind::Frame || !w->iconic) return;
    w->iconic = false;
    Input in;
    in.kind = InputKind::MenuChoose;
    in.hwnd = w->hwnd;
    in.id = SC_RESTORE;
    queue_.Push(in);
}

void Windows::OnUnmap(const XUnmapEvent& ev) {
    XWin* w = Find(HandleOf(ev.window));
    if (w == nullptr || w->kind != core::Kind::Frame || !w->mapped || w->iconic) return;
    w->iconic = true;
    Input in;
    in.kind = InputKind::MenuChoose;
    in.hwnd = w->hwnd;
    in.id = SC_MINIMIZE;
    queue_.Push(in);
}

}  // namespace kf::x11
