// wayland_windows.cpp - the frames as layer surfaces.
//
// The core's rectangle of a frame is the truth once the frame has been shown: its
// place becomes the surface's margins from the output's top and right edges, its size
// the surface's.  Only the first place is ours (the output's top-right corner), told
// to the core as a Configure record, as a window manager's placement is on X11.
#include "platform/wayland/wayland_windows.h"

#include "platform/shared/debug_trace.h"

#include <wayland-client.h>

#include <algorithm>

#include "platform/wayland/wayland_layer_shell.h"

namespace kf::wayland {
namespace {

void LayerConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t, uint32_t);
void LayerClosed(void* data, zwlr_layer_surface_v1*);
const zwlr_layer_surface_v1_listener kLayerListener = {LayerConfigure, LayerClosed};

struct ListenerData {
    Windows* windows;
    Top* top;
};

void LayerConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t, uint32_t) {
    auto* d = static_cast<ListenerData*>(data);
    d->windows->OnConfigure(*d->top, serial);
}
void LayerClosed(void* data, zwlr_layer_surface_v1*) {
    auto* d = static_cast<ListenerData*>(data);
    d->windows->OnClosed(*d->top);
}

void MoveDone(void* data, wl_callback*, uint32_t) {
    auto* d = static_cast<ListenerData*>(data);
    d->windows->OnMoved(*d->top);
}
const wl_callback_listener kMoveListener = {MoveDone};

// One listener datum per frame, kept with the frames' map (the map's nodes stay put).
std::unordered_map<const Top*, ListenerData>& ListenerDataOf() {
    static std::unordered_map<const Top*, ListenerData> data;
    return data;
}

}  // namespace

void KeepOnScreen(const Screen& screen, int w, int h, int* x, int* y) {
    *x = std::max(0, std::min(*x, screen.width - w));
    *y = std::max(0, std::min(*y, screen.height - h));
}

Windows::Windows(Connection& c, Fonts& fonts, const CodePage& code_page, InputQueue& queue)
    : c_(c), fonts_(fonts), code_page_(code_page), queue_(queue) {}

Windows::~Windows() {
    for (auto& entry : tops_) Unmap(entry.second);
}

Top* Windows::Find(HWND hwnd) {
    auto it = tops_.find(hwnd);
    return it == tops_.end() ? nullptr : &it->second;
}

Top* Windows::OfSurface(wl_surface* surface) {
    if (surface == nullptr) return nullptr;
    for (auto& entry : tops_)
        if (entry.second.surface == surface) return &entry.second;
    return nullptr;
}

HWND Windows::FrameOf(HWND hwnd) const { return core::FrameAround(hwnd); }

Top* Windows::TopOf(HWND hwnd) { return Find(FrameOf(hwnd)); }

Box Windows::BoxIn(const Top& top, HWND hwnd) const {
    RECTL f = core::ScreenRect(top.hwnd), r = core::ScreenRect(hwnd);
    const RECTL in_frame{r.xLeft - f.xLeft, r.yBottom - f.yBottom, r.xRight - f.xLeft, r.yTop - f.yBottom};
    return widgets::BoxOfRect(in_frame, f.yTop - f.yBottom);
}

void Windows::Create(HWND hwnd) {
    core::WindowView v;
    if (!core::View(hwnd, &v)) return;
    if (v.kind == core::Kind::Frame && v.parent == HWND_DESKTOP) {
        tops_.try_emplace(hwnd).first->second.hwnd = hwnd;
        return;
    }
    if (Top* top = TopOf(hwnd)) top->repaint = true;
}

void Windows::Destroy(HWND hwnd) {
    if (Top* top = Find(hwnd)) {
        Unmap(*top);
        ListenerDataOf().erase(top);
        tops_.erase(hwnd);
        return;
    }
    // A child's place is drawn again without it.
    for (auto& entry : tops_) entry.second.repaint = true;
}

void Windows::Changed(HWND hwnd) {
    if (Top* top = TopOf(hwnd); top != nullptr && top->hwnd != hwnd) top->repaint = true;
    // a frame's own changes wait for SyncFrames
}

POINTL Windows::PlaceFrame(LONG w, LONG h) const {
    // The output's top-right corner; the frame is placed there again when first shown.
    return POINTL{c_.screen.width - kFrameMargin - w, c_.screen.height - kFrameMargin - h};
}

void Windows::PushConfigure(const Top& top) {
    Input in;
    in.kind = InputKind::Configure;
    in.hwnd = top.hwnd;
    in.x = top.x;
    in.y = c_.screen.Flip().EdgeY(top.y + top.h);
    in.w = top.w;
    in.h = top.h;
    queue_.Push(in);
}

void Windows::Show(Top& top, const core::WindowView& v) {
    top.w = std::max<int>(1, static_cast<int>(v.rect.xRight - v.rect.xLeft));
    top.h = std::max<int>(1, static_cast<int>(v.rect.yTop - v.rect.yBottom));
    top.minimized = v.minimized;
    top.shown_h = top.minimized ? std::min(top.h, StripHeight()) : top.h;
    if (!top.placed) {
        top.x = c_.screen.width - kFrameMargin - top.w;
        top.y = kFrameMargin;
        KeepOnScreen(c_.screen, top.w, top.h, &top.x, &top.y);
        top.placed = true;
        PushConfigure(top);
    } else {
        top.x = static_cast<int>(v.rect.xLeft);
        top.y = static_cast<int>(c_.screen.Flip().EdgeOf(v.rect.yTop));
    }
    top.shown_x = top.x;
    top.shown_y = top.y;
    top.surface = wl_compositor_create_surface(c_.compositor);
    top.layer = zwlr_layer_shell_v1_get_layer_surface(c_.layer_shell, top.surface, c_.output,
                                                      ZWLR_LAYER_SHELL_V1_LAYER_TOP, "keyflick");
    ListenerData& data = ListenerDataOf()[&top];
    data = ListenerData{this, &top};
    zwlr_layer_surface_v1_add_listener(top.layer, &kLayerListener, &data);
    zwlr_layer_surface_v1_set_anchor(top.layer,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // -1: the margins count from the output's edges, whatever bars reserve, so that
    // the frame lies exactly where the core thinks.
    zwlr_layer_surface_v1_set_exclusive_zone(top.layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(top.layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    zwlr_layer_surface_v1_set_size(top.layer, static_cast<uint32_t>(top.w), static_cast<uint32_t>(top.shown_h));
    zwlr_layer_surface_v1_set_margin(top.layer, top.y, c_.screen.width - (top.x + top.w), 0, 0);
    wl_surface_commit(top.surface);
    TracePlace(top, "placed");
    top.configured = false;
    top.awaiting = true;
    top.repaint = true;
}

void Windows::Unmap(Top& top) {
    if (top.surface != nullptr) TraceLine("gone frame %u", static_cast<unsigned>(top.hwnd));
    if (top.move_sync != nullptr) wl_callback_destroy(top.move_sync);
    top.move_sync = nullptr;
    if (top.layer != nullptr) zwlr_layer_surface_v1_destroy(top.layer);
    if (top.surface != nullptr) wl_surface_destroy(top.surface);
    top.layer = nullptr;
    top.surface = nullptr;
    top.configured = false;
    top.awaiting = false;
    top.canvas.Clear();
}

void Windows::OnConfigure(Top& top, uint32_t serial) {
    zwlr_layer_surface_v1_ack_configure(top.layer, serial);
    top.configured = true;
    top.awaiting = false;
    if (!top.canvas.Ready() || top.canvas.Width() != top.w || top.canvas.Height() != top.h ||
        top.canvas.Scale() != c_.screen.scale) {
        top.canvas.Resize(top.w, top.h, c_.screen.scale);
        top.repaint = true;
    }
    top.canvas.Damage();  // a configured surface needs a buffer, even an unchanged one
}

// The compositor will not show the frame again (its output went away): the pad
// closes, as on a window manager's close request.
void Windows::OnClosed(Top& top) {
    Unmap(top);
    Input in;
    in.kind = InputKind::CloseRequest;
    in.hwnd = top.hwnd;
    queue_.Push(in);
}

void Windows::SyncFrames() {
    for (auto& entry : tops_) {
        Top& top = entry.second;
        core::WindowView v;
        if (!core::View(top.hwnd, &v)) continue;
        if (!v.visible) {
            if (top.surface != nullptr) Unmap(top);
            continue;
        }
        if (top.surface == nullptr) {
            top.title = v.text;
            Show(top, v);
            continue;
        }
        bool commit = false;
        int w = std::max<int>(1, static_cast<int>(v.rect.xRight - v.rect.xLeft));
        int h = std::max<int>(1, static_cast<int>(v.rect.yTop - v.rect.yBottom));
        int shown = v.minimized ? std::min(h, StripHeight()) : h;
        if (w != top.w || h != top.h || shown != top.shown_h) {
            top.w = w;
            top.h = h;
            top.shown_h = shown;
            top.minimized = v.minimized;
            zwlr_layer_surface_v1_set_size(top.layer, static_cast<uint32_t>(w), static_cast<uint32_t>(shown));
            top.awaiting = true;
            commit = true;
        }
        int x = static_cast<int>(v.rect.xLeft), y = static_cast<int>(c_.screen.Flip().EdgeOf(v.rect.yTop));
        if (x != top.x || y != top.y || commit) {
            top.x = x;
            top.y = y;
            zwlr_layer_surface_v1_set_margin(top.layer, y, c_.screen.width - (x + w), 0, 0);
            commit = true;
            SyncMove(top);
        }
        if (v.text != top.title) {
            top.title = v.text;
            top.repaint = true;
        }
        if (commit) {
            wl_surface_commit(top.surface);
            TracePlace(top, "placed");
        }
        if (top.repaint && top.canvas.Ready() && !top.awaiting) {
            top.repaint = false;
            PaintFrame(top);
        }
    }
}

void Windows::Present() {
    for (auto& entry : tops_) {
        Top& top = entry.second;
        if (top.surface != nullptr && top.configured && !top.awaiting && !top.repaint && top.canvas.Dirty() &&
            top.canvas.Present(c_.shm, top.surface, top.shown_h))
            TracePlace(top, "shown");
    }
}

bool Windows::Settled() const {
    for (const auto& entry : tops_) {
        const Top& top = entry.second;
        if (top.surface != nullptr && (!top.configured || top.awaiting || top.repaint || top.canvas.Dirty()))
            return false;
    }
    return true;
}

// "placed frame HWND X Y W H": the place and size asked for with a commit; "shown": with
// a buffer of its drawing.  X Y is the top-left corner on the output, y down.
void Windows::TracePlace(const Top& top, const char* what) {
    TraceLine("%s frame %u %d %d %d %d", what, static_cast<unsigned>(top.hwnd), top.x, top.y, top.w, top.shown_h);
}

void Windows::MoveTo(Top& top, int x, int y) {
    KeepOnScreen(c_.screen, top.w, top.shown_h, &x, &y);
    if (x == top.x && y == top.y) return;
    top.x = x;
    top.y = y;
    if (top.layer != nullptr) {
        zwlr_layer_surface_v1_set_margin(top.layer, y, c_.screen.width - (x + top.w), 0, 0);
        wl_surface_commit(top.surface);
        TracePlace(top, "placed");
        SyncMove(top);
    }
    PushConfigure(top);
}

// A round trip after the move: when it is done, the compositor has the new margins, and
// the pointer's events from then on count from the new corner.
void Windows::SyncMove(Top& top) {
    if (top.move_sync != nullptr) wl_callback_destroy(top.move_sync);
    top.move_sync = wl_display_sync(c_.display);
    wl_callback_add_listener(top.move_sync, &kMoveListener, &ListenerDataOf()[&top]);
}

void Windows::OnMoved(Top& top) {
    wl_callback_destroy(top.move_sync);
    top.move_sync = nullptr;
    top.shown_x = top.x;
    top.shown_y = top.y;
}

void Windows::ScreenChanged() {
    for (auto& entry : tops_) {
        Top& top = entry.second;
        if (top.canvas.Ready() && top.canvas.Scale() != c_.screen.scale) {
            top.canvas.Resize(top.w, top.h, c_.screen.scale);
            top.repaint = true;
        }
    }
}

}  // namespace kf::wayland
