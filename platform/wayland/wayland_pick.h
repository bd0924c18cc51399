// wayland_pick.h - the choice of the target by a click, on every output: the capture
// surfaces that take the click, and the resolution that finds the window under it.
//
// While the target is chosen every output has two transparent layer surfaces of ours,
// anchored to its four edges: the capture, in layer top, which shows pointer 200 and
// takes every move and click (exclusive zone 0: it leaves the space that a panel
// reserves to the panel, whose clicks stay its own); and the background, in layer
// bottom, under every window, which only tells, after the click, that there was no
// window at that point.  A click on a capture is resolved in one of two ways:
//
// - the compositor is asked which window lies at the point of its layout (sway's IPC:
//   the capture's output's place plus the point on it);
// - elsewhere, the click is given back to the compositor: the capture lets the pointer
//   through (its input region emptied), a virtual pointer moves one pixel and back,
//   and if the pointer then lies on the background nothing more is done (a click on no
//   window, which also keeps a desktop's root menu from opening); otherwise the
//   virtual pointer clicks at the same point and the compositor's report of the
//   toplevel it activated decides (wayland_pick_rule.h).  That click reaches the
//   window as a real click, as a click on it always would.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/window_info.h"
#include "platform/wayland/wayland_buffers.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_pick_rule.h"

struct wl_surface;
struct zwlr_layer_surface_v1;
struct zwlr_virtual_pointer_v1;
struct wp_viewport;

namespace kf::wayland {

class Foreign;

class Pick {
public:
    Pick(Connection& c, Foreign& foreign);
    ~Pick();
    Pick(const Pick&) = delete;
    Pick& operator=(const Pick&) = delete;

    // What the pointer and keyboard are over, as their parts know it.
    std::function<wl_surface*()> pointer_focus, keyboard_focus;

    void Arm();     // the surfaces on every output; a new choice
    void Disarm();  // every surface goes
    bool Armed() const { return armed_; }
    // An output came or went, or changed: the surfaces follow.
    void OutputsChanged();

    // The output of a capture surface, null for a surface that is not one.
    const Output* CaptureOutput(wl_surface* surface) const;
    bool IsBackground(wl_surface* surface) const;
    void Present();  // the buffers of the surfaces that the compositor has configured

    // The user's button on a capture, at a point of its output (logical, y down).
    void Press(wl_surface* capture, int x, int y, int button);
    // The release of the press's button: the choice is to be resolved.
    void Release(int button);
    bool Pending() const { return pending_; }
    // Ends the choice with a window of ours (the click was on the pad itself).
    void Settle(HWND ours);
    // Resolves the click; the outcome stays until the next Arm.
    PickOutcome Resolve();
    bool Resolved() const { return resolved_; }
    const PickOutcome& Outcome() const { return outcome_; }
    // The output and point of the press.
    const Output* PressOutput() const;
    int PressX() const { return press_x_; }
    int PressY() const { return press_y_; }

    // a surface's layer events
    void OnConfigure(zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t w, uint32_t h);

private:
    struct Cover {  // the two surfaces of one output
        uint32_t output_name = 0;
        wl_surface* capture = nullptr;
        zwlr_layer_surface_v1* capture_layer = nullptr;
        wp_viewport* capture_viewport = nullptr;
        ShmBuffer capture_buffer;
        int capture_w = 0, capture_h = 0;
        bool capture_configured = false, capture_dirty = false;
        wl_surface* ground = nullptr;
        zwlr_layer_surface_v1* ground_layer = nullptr;
        wp_viewport* ground_viewport = nullptr;
        ShmBuffer ground_buffer;
        int ground_w = 0, ground_h = 0;
        bool ground_configured = false, ground_dirty = false;
    };
    void AddCover(const Output& output);
    void Uncover(Cover& cover);
    void Show(wl_surface* surface, wp_viewport* viewport, ShmBuffer* buffer, int w, int h, const char* what);
    bool Replay();  // the click given back: the record filled in
    bool RoundTrip();
    void LetThrough();  // the captures' input regions emptied

    Connection& c_;
    Foreign& foreign_;
    std::vector<std::unique_ptr<struct Cover>> covers_;
    zwlr_virtual_pointer_v1* vpointer_ = nullptr;
    bool armed_ = false;
    bool pressed_ = false, pending_ = false, resolved_ = false;
    int press_button_ = 0;
    uint32_t press_output_ = 0;  // the registry's name of the press's output
    int press_x_ = 0, press_y_ = 0;
    PickRecord record_;
    PickOutcome outcome_;
};

}  // namespace kf::wayland
