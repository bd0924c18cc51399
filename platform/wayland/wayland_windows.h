// wayland_windows.h - the display's part for our windows: each top-level frame of ours
// is a layer-shell surface (layer top, no keyboard focus ever, anchored to the
// output's top-right corner, placed there by its margins), and every window inside it
// (the client, the push buttons, the frame's title strip and controls) is drawn into
// the frame's canvas at its offset: no surface of its own.  The frame's strip and
// controls are drawn here (wayland_decorations.cpp); the core lays them out from
// Metrics().  Minimized, the frame rolls up to its strip.  The compositor's news of the
// frames (their first place, a frame closed by the compositor) become Input records.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/core/window_info.h"
#include "platform/display.h"
#include "platform/shared/code_page.h"
#include "platform/shared/input_queue.h"
#include "platform/wayland/wayland_buffers.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_fonts.h"
#include "platform/wayland/wayland_paint.h"

struct wl_callback;
struct wl_output;
struct wp_viewport;
struct wp_fractional_scale_v1;
struct wl_surface;
struct zwlr_layer_surface_v1;

namespace kf::wayland {

// The frame's sizing border and title strip, which the core lays out.
constexpr FrameMetrics kFrameMetrics{2, 20};
// The frame's first distance from the output's top and right edges.
constexpr int kFrameMargin = 8;

// Where a frame of w x h may lie: its top-left corner (x, y down) kept on the output.
void KeepOnScreen(const Screen& screen, int w, int h, int* x, int* y);

// A top-level frame of ours and its surface.
struct Top {
    HWND hwnd = 0;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    bool configured = false;           // the first configure came and was acknowledged
    bool awaiting = false;             // a new size was asked for: no buffer until it is configured
    bool placed = false;               // the first place was given (top-right)
    int w = 0, h = 0;                  // the frame's size (the canvas's)
    int shown_h = 0;                   // the height shown: h, or the strip's when minimized
    int x = 0, y = 0;                  // top-left corner on the output, y down, as asked
    int margin_right = 0;              // as last given: the compositor keeps it
    int shown_x = 0, shown_y = 0;      // where the compositor has it: the pointer's events
                                       // come relative to this corner
    wl_callback* move_sync = nullptr;  // done once the compositor has the last move
    bool minimized = false;
    bool repaint = true;  // strip, controls and children to be drawn again
    // Where the compositor offers fractional scales: the scale it prefers for the
    // frame, in 120ths (0 until it says), and the viewport that shows the buffer at it.
    wp_viewport* viewport = nullptr;
    wp_fractional_scale_v1* fraction = nullptr;
    int scale120 = 0;
    std::string title;
    Canvas canvas;
};

class Windows {
public:
    Windows(Connection& c, Fonts& fonts, const CodePage& code_page, InputQueue& queue);
    ~Windows();
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    void Create(HWND hwnd);
    void Destroy(HWND hwnd);
    void Changed(HWND hwnd);
    POINTL PlaceFrame(LONG w, LONG h) const;
    // The deferred changes of the frames, before waiting: shown, hidden, sized, moved,
    // drawn again (the children as Expose records).
    void SyncFrames();
    // The frames whose canvas changed, committed with a new buffer.
    void Present();
    // Every frame that is up has its first configure and the buffer of its drawing
    // committed: nothing of ours waits for the compositor.
    bool Settled() const;
    void ScreenChanged();  // the pad's output's size or scale changed, or it is another
    void PadOutputGone();  // the frames' output went away

    Top* Find(HWND hwnd);
    Top* OfSurface(wl_surface* surface);
    // The frame a window of ours lies in (itself for a frame), null for none.
    Top* TopOf(HWND hwnd);
    HWND FrameOf(HWND hwnd) const;
    // A window's box in its frame's canvas.
    Box BoxIn(const Top& top, HWND hwnd) const;
    // The strip's height: what a minimized frame shows.
    int StripHeight() const { return kFrameMetrics.border * 2 + kFrameMetrics.titlebar; }
    // Moves a frame to a top-left corner (kept on the output) and tells the core.
    void MoveTo(Top& top, int x, int y);
    template <typename F>
    void ForEachFrame(F f) {
        for (auto& entry : tops_) f(entry.second);
    }

    // the layer surface's events
    void OnConfigure(Top& top, uint32_t serial);
    void OnClosed(Top& top);
    void OnMoved(Top& top);
    void OnEnter(Top& top, wl_output* output);
    void OnPreferredScale(Top& top, int scale120);

private:
    void Show(Top& top, const core::WindowView& v);
    void Unmap(Top& top);
    // wayland_decorations.cpp: the frame, its strip and controls, and the children's ground
    void PaintFrame(Top& top);
    void ExposeChildren(HWND hwnd);
    void PushConfigure(const Top& top);
    void SyncMove(Top& top);
    void SetMargins(Top& top);  // from its place, on the pad's output
    // The canvas at the frame's scale now (fractional where the compositor gave one).
    void FitCanvas(Top& top);
    static void TracePlace(const Top& top, const char* what);

    Connection& c_;
    Fonts& fonts_;
    const CodePage& code_page_;
    InputQueue& queue_;
    std::unordered_map<HWND, Top> tops_;
};

}  // namespace kf::wayland
