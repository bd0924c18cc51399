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

#include "fractional-scale-v1-client.h"
#include "platform/wayland/wayland_layer_shell.h"
#include "viewporter-client.h"

namespace kf::wayland {
namespace {

void LayerConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t, uint32_t);
void LayerClosed(void* data, zwlr_layer_surface_v1*);
const zwlr_layer_surface_v1_listener kLayerListener = {LayerConfigure, LayerClosed};
void SurfaceEnter(void* data, wl_surface*, wl_output* output);
void SurfaceLeave(void*, wl_surface*, wl_output*) {}
#ifdef WL_SURFACE_PREFERRED_BUFFER_SCALE_SINCE_VERSION
void SurfaceScale(void*, wl_surface*, int32_t) {}
void SurfaceTransform(void*, wl_surface*, uint32_t) {}
const wl_surface_listener kSurfaceListener = {SurfaceEnter, SurfaceLeave, SurfaceScale, SurfaceTransform};
#else
const wl_surface_listener kSurfaceListener = {SurfaceEnter, SurfaceLeave};
#endif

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

// The compositor put the frame on an output (its choice, for a frame made with none):
// that output is the pad's.
void SurfaceEnter(void* data, wl_surface*, wl_output* output) {
    auto* d = static_cast<ListenerData*>(data);
    d->windows->OnEnter(*d->top, output);
}

void PreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale120) {
    auto* d = static_cast<ListenerData*>(data);
    d->windows->OnPreferredScale(*d->top, static_cast<int>(scale120));
}
const wp_fractional_scale_v1_listener kFractionListener = {PreferredScale};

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
        // Shown again (after its output went away, say): kept on the output it is on now.
        top.x = static_cast<int>(v.rect.xLeft);
        top.y = static_cast<int>(c_.screen.Flip().EdgeOf(v.rect.yTop));
        const int x = top.x, y = top.y;
        KeepOnScreen(c_.screen, top.w, top.shown_h, &top.x, &top.y);
        if (x != top.x || y != top.y) PushConfigure(top);
    }
    top.shown_x = top.x;
    top.shown_y = top.y;
    top.surface = wl_compositor_create_surface(c_.compositor);
    // No output: the compositor puts the frame on the output the user works on (sway:
    // the focused one; labwc: the one under the pointer), and says which (OnEnter).
    top.layer = zwlr_layer_shell_v1_get_layer_surface(c_.layer_shell, top.surface, nullptr,
                                                      ZWLR_LAYER_SHELL_V1_LAYER_TOP, "keyflick");
    ListenerData& data = ListenerDataOf()[&top];
    data = ListenerData{this, &top};
    wl_surface_add_listener(top.surface, &kSurfaceListener, &data);
    if (c_.fractional != nullptr && c_.viewporter != nullptr) {
        top.viewport = wp_viewporter_get_viewport(c_.viewporter, top.surface);
        top.fraction = wp_fractional_scale_manager_v1_get_fractional_scale(c_.fractional, top.surface);
        wp_fractional_scale_v1_add_listener(top.fraction, &kFractionListener, &data);
    }
    zwlr_layer_surface_v1_add_listener(top.layer, &kLayerListener, &data);
    zwlr_layer_surface_v1_set_anchor(top.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // -1: the margins count from the output's edges, whatever bars reserve, so that
    // the frame lies exactly where the core thinks.
    zwlr_layer_surface_v1_set_exclusive_zone(top.layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(top.layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    zwlr_layer_surface_v1_set_size(top.layer, static_cast<uint32_t>(top.w), static_cast<uint32_t>(top.shown_h));
    SetMargins(top);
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
    if (top.fraction != nullptr) wp_fractional_scale_v1_destroy(top.fraction);
    if (top.viewport != nullptr) wp_viewport_destroy(top.viewport);
    top.fraction = nullptr;
    top.viewport = nullptr;
    top.scale120 = 0;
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
    FitCanvas(top);
    top.canvas.Damage();  // a configured surface needs a buffer, even an unchanged one
}

// The compositor will not show the frame again: the pad closes, as on a window
// manager's close request.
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
            // With no output at all (the last one unplugged) a layer surface would be
            // closed at once: the frame waits, unshown, until an output comes.
            if (c_.outputs.empty()) continue;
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
            SetMargins(top);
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
            top.canvas.Present(c_.shm, top.surface, top.shown_h, top.viewport))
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
        SetMargins(top);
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

void Windows::SetMargins(Top& top) {
    top.margin_right = c_.screen.width - (top.x + top.w);
    zwlr_layer_surface_v1_set_margin(top.layer, top.y, top.margin_right, 0, 0);
}

// The compositor keeps a frame's margins from the output's top and right edges when
// the output changes its size or scale (or the frame is on another output now): the
// frame lies where those margins put it on the output as it is now, which may be off
// it (a right margin wider than the output).  So the place is worked out again from
// the margins, kept on the output, given to the surface and told to the core.
void Windows::ScreenChanged() {
    for (auto& entry : tops_) {
        Top& top = entry.second;
        if (top.canvas.Ready()) FitCanvas(top);
        if (top.layer == nullptr) continue;
        int x = c_.screen.width - top.margin_right - top.w, y = top.y;
        KeepOnScreen(c_.screen, top.w, top.shown_h, &x, &y);
        top.x = top.shown_x = x;
        top.y = top.shown_y = y;
        SetMargins(top);
        wl_surface_commit(top.surface);
        TracePlace(top, "placed");
        PushConfigure(top);
    }
}

// An integer scale has a picture of its own pixels (buffer scale); a fractional one,
// which the compositor gives for the frame itself, a picture of the logical size times
// it, shown at the logical size by the viewport.  "frame scale HWND SCALE120": the
// frame's picture is at that scale now.
void Windows::FitCanvas(Top& top) {
    const bool fractional = top.scale120 > 0 && top.viewport != nullptr && top.scale120 % 120 != 0;
    const int integer = top.scale120 > 0 && top.scale120 % 120 == 0 ? top.scale120 / 120 : c_.screen.scale;
    const bool fits = top.canvas.Ready() && top.canvas.Width() == top.w && top.canvas.Height() == top.h &&
                      (fractional ? top.canvas.Scale120() == top.scale120
                                  : top.canvas.Scale120() == 0 && top.canvas.Scale() == integer);
    if (fits) return;
    if (fractional)
        top.canvas.ResizeFractional(top.w, top.h, top.scale120);
    else
        top.canvas.Resize(top.w, top.h, integer);
    TraceLine("frame scale %u %d", static_cast<unsigned>(top.hwnd), fractional ? top.scale120 : integer * 120);
    top.repaint = true;
}

void Windows::OnPreferredScale(Top& top, int scale120) {
    if (scale120 <= 0 || scale120 == top.scale120) return;
    top.scale120 = scale120;
    if (top.canvas.Ready()) FitCanvas(top);
}

void Windows::OnEnter(Top& top, wl_output* output) {
    if (top.surface != nullptr) c_.SetPadOutput(output);
}

// The frame's output went away: the compositor sends it no closed (sway, labwc), and
// may keep it nowhere or show it again later.  It is made again, on the output the
// compositor chooses now (once there is one), in its place kept on that output; the
// target and the rest of the pad stay as they were.
void Windows::PadOutputGone() {
    for (auto& entry : tops_) {
        Top& top = entry.second;
        if (top.surface == nullptr) continue;
        Unmap(top);  // SyncFrames shows it again
    }
}

}  // namespace kf::wayland
