// wayland_pointer.cpp - the mouse's events, the frame's controls, the cursors, the
// capture's overlay, the pointer's position and the window at a point.
#include "platform/wayland/wayland_pointer.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>
#include <wayland-cursor.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/shared/debug_trace.h"
#include "platform/wayland/wayland_boxes.h"
#include "platform/wayland/wayland_foreign.h"
#include "platform/wayland/wayland_system_menu.h"
#include "resources/bitmap_array.h"
#include "viewporter-client.h"
#include "platform/wayland/wayland_layer_shell.h"

namespace kf::wayland {
namespace {

constexpr int kDragThreshold = 3;  // pixels before a press on the strip is a drag

void OverlayConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t w, uint32_t h) {
    static_cast<Pointer*>(data)->OnOverlayConfigure(serial, w, h);
}
void OverlayClosed(void*, zwlr_layer_surface_v1*) {}
const zwlr_layer_surface_v1_listener kOverlayListener = {OverlayConfigure, OverlayClosed};

Pointer* Of(void* data) { return static_cast<Pointer*>(data); }
void Enter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t sx, wl_fixed_t sy) {
    Of(data)->OnEnter(serial, surface, wl_fixed_to_double(sx), wl_fixed_to_double(sy));
}
void Leave(void* data, wl_pointer*, uint32_t, wl_surface* surface) { Of(data)->OnLeave(surface); }
void Motion(void* data, wl_pointer*, uint32_t time, wl_fixed_t sx, wl_fixed_t sy) {
    Of(data)->OnMotion(time, wl_fixed_to_double(sx), wl_fixed_to_double(sy));
}
void Button(void* data, wl_pointer*, uint32_t serial, uint32_t time, uint32_t button, uint32_t state) {
    Of(data)->OnButton(serial, time, button, state);
}
void Axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void Frame(void*, wl_pointer*) {}
void AxisSource(void*, wl_pointer*, uint32_t) {}
void AxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void AxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void AxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}
// Every event that this libwayland knows has its entry, those of versions later than
// the seat's too: libwayland 1.22 added axis_relative_direction.
#ifdef WL_POINTER_AXIS_RELATIVE_DIRECTION_SINCE_VERSION
void AxisRelativeDirection(void*, wl_pointer*, uint32_t, uint32_t) {}
const wl_pointer_listener kPointerListener = {Enter, Leave, Motion, Button, Axis, Frame, AxisSource, AxisStop,
                                              AxisDiscrete, AxisValue120, AxisRelativeDirection};
#else
const wl_pointer_listener kPointerListener = {Enter, Leave, Motion, Button, Axis, Frame, AxisSource, AxisStop,
                                              AxisDiscrete, AxisValue120};
#endif

}  // namespace

int PlatformButton(uint32_t code) {
    switch (code) {
    case BTN_LEFT: return 1;
    case BTN_RIGHT: return 2;
    case BTN_MIDDLE: return 3;
    default: return 0;  // extra buttons; the wheel comes as axis events
    }
}

Pointer::Pointer(Connection& c, Windows& windows, Boxes& boxes, SystemMenu& menu, Foreign& foreign,
                 InputQueue& queue)
    : c_(c), windows_(windows), boxes_(boxes), menu_(menu), foreign_(foreign), queue_(queue),
      press_origin_fixed_(std::getenv("SWAYSOCK") != nullptr) {}

Pointer::~Pointer() {
    if (overlay_viewport_ != nullptr) wp_viewport_destroy(overlay_viewport_);
    if (overlay_layer_ != nullptr) zwlr_layer_surface_v1_destroy(overlay_layer_);
    if (overlay_ != nullptr) wl_surface_destroy(overlay_);
    FreeShmBuffer(&overlay_buffer_);
    if (cursor_surface_ != nullptr) wl_surface_destroy(cursor_surface_);
    for (auto& entry : images_) FreeShmBuffer(&entry.second);
    if (theme_ != nullptr) wl_cursor_theme_destroy(theme_);
}

void Pointer::Attach() {
    if (c_.pointer == attached_) return;  // the seat changed its keyboard, not its pointer
    attached_ = c_.pointer;
    focus_ = nullptr;
    if (attached_ != nullptr) wl_pointer_add_listener(attached_, &kPointerListener, this);
}

Pointer::Over Pointer::Classify(wl_surface* surface, Top** top) {
    *top = nullptr;
    if (surface == nullptr) return Over::Nothing;
    if (surface == overlay_) return Over::Overlay;
    if (menu_.IsOpen() && surface == menu_.Surface()) return Over::Menu;
    HWND box = 0;
    if (boxes_.OfSurface(surface, &box) != nullptr) return Over::Box;
    if ((*top = windows_.OfSurface(surface)) != nullptr) return Over::Frame;
    return Over::Nothing;
}

void Pointer::Locate(double sx, double sy) {
    lx_ = static_cast<int>(sx);
    ly_ = static_cast<int>(sy);
    Top* top = nullptr;
    int ox = 0, oy = 0;
    switch (Classify(focus_, &top)) {
    case Over::Frame:
        ox = top->shown_x, oy = top->shown_y;
        // sway counts a press's motion from where the surface lay at the press
        if (drag_.on && press_origin_fixed_ && top->hwnd == drag_.frame) ox = drag_.origin_x, oy = drag_.origin_y;
        break;
    case Over::Menu: ox = menu_.Place().x, oy = menu_.Place().y; break;
    case Over::Box: {
        HWND hwnd = 0;
        Box place = boxes_.OfSurface(focus_, &hwnd)->Place();
        ox = place.x, oy = place.y;
        break;
    }
    case Over::Overlay:
    case Over::Nothing: break;
    }
    x_ = ox + lx_;
    y_ = oy + ly_;
}

Input Pointer::MouseInput(InputKind kind, int button, uint32_t time) const {
    Input in;
    in.kind = kind;
    in.pt = POINTL{x_, c_.screen.PlatformY(y_)};
    in.button = button;
    in.time = time;
    return in;
}

core::Kind Pointer::ControlAt(Top& top, int x, int y, Box* box) {
    HWND children[16];
    size_t n = core::Children(top.hwnd, children, std::size(children));
    for (size_t i = 0; i < n; ++i) {
        core::WindowView v;
        if (!core::View(children[i], &v) || !v.visible) continue;
        if (v.kind != core::Kind::TitleBar && v.kind != core::Kind::SysMenu && v.kind != core::Kind::MinMax) continue;
        Box b = windows_.BoxIn(top, children[i]);
        if (b.Contains(x, y)) {
            *box = b;
            return v.kind;
        }
    }
    // a minimized frame shows its strip alone: all of it takes the frame back
    if (top.minimized && y < top.shown_h) {
        *box = Box{0, 0, top.w, top.shown_h};
        return core::Kind::TitleBar;
    }
    return core::Kind::NotOurs;
}

HWND Pointer::FrameAt(int x, int y) {
    HWND found = 0;
    windows_.ForEachFrame([&](Top& top) {
        if (found == 0 && top.surface != nullptr && Box{top.shown_x, top.shown_y, top.w, top.shown_h}.Contains(x, y))
            found = top.hwnd;
    });
    return found;
}

// "pointer enter|motion KIND X Y": the pointer on one of the pad's surfaces (frame,
// box, menu, capture) at X Y of that surface, as the compositor gave it (a fraction of
// a pixel too: 149.99 is in pixel 149); "pointer leave": on none of them.
void Pointer::TracePointer(const char* what, double sx, double sy) {
    if (!TraceOn()) return;
    Top* top = nullptr;
    static const char* const kinds[] = {"other", "frame", "box", "menu", "capture"};
    TraceLine("pointer %s %s %.2f %.2f", what, kinds[static_cast<int>(Classify(focus_, &top))], sx, sy);
}

void Pointer::OnEnter(uint32_t serial, wl_surface* surface, double sx, double sy) {
    focus_ = surface;
    enter_serial_ = serial;
    Locate(sx, sy);
    TracePointer("enter", sx, sy);
    ApplyCursor();
}

// A surface already destroyed (a box dismissed under the pointer) comes as null.
void Pointer::OnLeave(wl_surface* surface) {
    if (surface == focus_ || surface == nullptr) focus_ = nullptr;
    TraceLine("pointer leave");
}

void Pointer::OnMotion(uint32_t time, double sx, double sy) {
    Locate(sx, sy);
    TracePointer("motion", sx, sy);
    if (move_.on) {
        Top* top = windows_.Find(move_.frame);
        if (top == nullptr) return;
        if (!move_.started) {
            move_.started = true;
            move_.dx = top->x - x_;
            move_.dy = top->y - y_;
        }
        windows_.MoveTo(*top, x_ + move_.dx, y_ + move_.dy);
        return;
    }
    if (drag_.on) {
        Top* top = windows_.Find(drag_.frame);
        // Where the events count from the surface's place now: while the compositor
        // has not yet taken the last move, they count from a corner not known for sure
        // (the move's own motion among them); the next one after it says where the
        // pointer is.
        if (top == nullptr || (!press_origin_fixed_ && top->move_sync != nullptr)) return;
        int dx = x_ - drag_.start_x, dy = y_ - drag_.start_y;
        if (std::abs(dx) > kDragThreshold || std::abs(dy) > kDragThreshold) drag_.moved = true;
        if (drag_.moved) windows_.MoveTo(*top, drag_.top_x + dx, drag_.top_y + dy);
        return;
    }
    Top* top = nullptr;
    switch (Classify(focus_, &top)) {
    case Over::Menu: menu_.Motion(lx_, ly_); return;
    case Over::Box: boxes_.Motion(focus_, lx_, ly_); return;
    default: break;
    }
    if (menu_.IsOpen()) return;
    queue_.Push(MouseInput(InputKind::PointerMove, 0, time));
}

void Pointer::OnButton(uint32_t, uint32_t time, uint32_t code, uint32_t state) {
    int button = PlatformButton(code);
    if (button == 0) return;
    bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    menu_.SetTime(time);
    if (move_.on) {  // a click puts the frame down
        if (down) {
            move_ = Move{};
            UpdateOverlay();
        }
        return;
    }
    Top* top = nullptr;
    Over over = Classify(focus_, &top);
    if (over == Over::Menu) {
        if (!down) menu_.Release(lx_, ly_);
        return;
    }
    if (menu_.IsOpen()) {  // a press anywhere else of ours closes it
        if (down) menu_.PressElsewhere();
        return;
    }
    if (over == Over::Box) {
        if (down)
            boxes_.Press(focus_, lx_, ly_, button);
        else
            boxes_.Release(focus_, lx_, ly_, button);
        return;
    }
    if (!down && drag_.on && button == 1) {  // the end of a press on the strip
        Top* dragged = windows_.Find(drag_.frame);
        if (dragged != nullptr && dragged->minimized && !drag_.moved) {
            Input in;
            in.kind = InputKind::MenuChoose;
            in.hwnd = drag_.frame;
            in.id = SC_RESTORE;
            in.time = time;
            queue_.Push(in);
        }
        drag_ = Drag{};
        return;
    }
    if (!down && minimize_down_ != 0 && button == 1) {
        Box box{};
        if (top != nullptr && top->hwnd == minimize_down_ && ControlAt(*top, lx_, ly_, &box) == core::Kind::MinMax) {
            Input in;
            in.kind = InputKind::MenuChoose;
            in.hwnd = minimize_down_;
            in.id = SC_MINIMIZE;
            in.time = time;
            queue_.Push(in);
        }
        minimize_down_ = 0;
        return;
    }
    // The strip's controls work only while nothing holds the capture: while the target
    // is chosen a press on the pad is a press for the choice, as under a pointer grab.
    if (over == Over::Frame && down && button == 1 && capture_ == 0 && !move_.on) {
        Box box{};
        switch (ControlAt(*top, lx_, ly_, &box)) {
        case core::Kind::SysMenu: menu_.OpenBelow(top->hwnd, box); return;
        case core::Kind::MinMax: minimize_down_ = top->hwnd; return;
        case core::Kind::TitleBar:
            drag_ = Drag{true, top->hwnd, x_, y_, top->x, top->y, false, top->shown_x, top->shown_y};
            return;
        default: break;
        }
    }
    // The pad's own windows, and everything under the capture's overlay.
    if (button == 2) {
        if (down) {
            HWND frame = over == Over::Frame ? top->hwnd : FrameAt(x_, y_);
            menu_.Arm(frame, x_, y_);
        } else {
            menu_.Released();
        }
    } else if (down) {
        menu_.Disarm();
    }
    queue_.Push(MouseInput(down ? InputKind::ButtonDown : InputKind::ButtonUp, button, time));
}

// ---- the capture and its overlay ----

bool Pointer::OverlayWanted() const { return capture_ != 0 || move_.on || menu_open_; }

void Pointer::SetCapture(HWND hwnd) {
    core::WindowView v;
    // A push button's capture is the press's implicit grab.
    capture_ = hwnd != 0 && core::View(hwnd, &v) && v.kind != core::Kind::Button ? hwnd : 0;
    UpdateOverlay();
}

void Pointer::MenuOpening() {
    menu_open_ = true;
    UpdateOverlay();
    ApplyCursor();
}

void Pointer::MenuClosed() {
    menu_open_ = false;
    UpdateOverlay();
    ApplyCursor();
}

void Pointer::StartMove(HWND frame) {
    move_ = Move{true, frame, false, 0, 0};
    UpdateOverlay();
}

void Pointer::UpdateOverlay() {
    bool wanted = OverlayWanted();
    if (wanted && overlay_ == nullptr) {
        overlay_ = wl_compositor_create_surface(c_.compositor);
        // Layer top, the pad's frame's own, under the layer of the menu and the boxes:
        // compositors differ in how they stack the surfaces of one layer (sway 1.7 keeps
        // the oldest on top), and the menu must take its own clicks over the overlay.
        // The frame may lie over the overlay or under it: a press on it while the
        // capture is held goes to the capture all the same (OnButton).
        overlay_layer_ = zwlr_layer_shell_v1_get_layer_surface(c_.layer_shell, overlay_, c_.output,
                                                               ZWLR_LAYER_SHELL_V1_LAYER_TOP, "keyflick-capture");
        zwlr_layer_surface_v1_add_listener(overlay_layer_, &kOverlayListener, this);
        zwlr_layer_surface_v1_set_anchor(overlay_layer_,
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_exclusive_zone(overlay_layer_, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(overlay_layer_,
                                                         ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
        zwlr_layer_surface_v1_set_size(overlay_layer_, 0, 0);
        if (c_.viewporter != nullptr) overlay_viewport_ = wp_viewporter_get_viewport(c_.viewporter, overlay_);
        wl_surface_commit(overlay_);
        overlay_configured_ = false;
    } else if (!wanted && overlay_ != nullptr) {
        TraceLine("gone capture");
        if (focus_ == overlay_) focus_ = nullptr;
        if (overlay_viewport_ != nullptr) wp_viewport_destroy(overlay_viewport_);
        zwlr_layer_surface_v1_destroy(overlay_layer_);
        wl_surface_destroy(overlay_);
        overlay_viewport_ = nullptr;
        overlay_layer_ = nullptr;
        overlay_ = nullptr;
        overlay_configured_ = false;
    }
    wl_display_flush(c_.display);
}

void Pointer::OnOverlayConfigure(uint32_t serial, uint32_t w, uint32_t h) {
    zwlr_layer_surface_v1_ack_configure(overlay_layer_, serial);
    overlay_configured_ = true;
    overlay_w_ = static_cast<int>(w > 0 ? w : static_cast<uint32_t>(c_.screen.width));
    overlay_h_ = static_cast<int>(h > 0 ? h : static_cast<uint32_t>(c_.screen.height));
    overlay_dirty_ = true;
}

// Transparent: one pixel stretched over the output where the compositor can scale a
// buffer, else a buffer as large as the output.
void Pointer::Present() {
    if (overlay_ == nullptr || !overlay_configured_ || !overlay_dirty_) return;
    int bw = overlay_viewport_ != nullptr ? 1 : overlay_w_, bh = overlay_viewport_ != nullptr ? 1 : overlay_h_;
    if (overlay_buffer_.buffer == nullptr || overlay_buffer_.width != bw || overlay_buffer_.height != bh) {
        FreeShmBuffer(&overlay_buffer_);
        if (!MakeShmBuffer(c_.shm, bw, bh, &overlay_buffer_)) return;
    }
    if (overlay_viewport_ != nullptr) wp_viewport_set_destination(overlay_viewport_, overlay_w_, overlay_h_);
    wl_surface_attach(overlay_, overlay_buffer_.buffer, 0, 0);
    wl_surface_damage_buffer(overlay_, 0, 0, bw, bh);
    wl_surface_commit(overlay_);
    overlay_dirty_ = false;
    TraceLine("shown capture 0 0 %d %d", overlay_w_, overlay_h_);
}

// ---- cursors ----

void Pointer::SetPointer(HPOINTER ptr) {
    pointer_ = ptr;
    ApplyCursor();
}

// Over the frames and the overlay, the shape in force (the arrow when it is not a
// picture of ours); over boxes and the menu, the arrow.
void Pointer::ApplyCursor() {
    if (c_.pointer == nullptr || focus_ == nullptr) return;
    Top* top = nullptr;
    Over over = Classify(focus_, &top);
    if (over == Over::Nothing) return;
    if (cursor_surface_ == nullptr) cursor_surface_ = wl_compositor_create_surface(c_.compositor);
    HPOINTER shape = (over == Over::Frame || over == Over::Overlay) && !move_.on && !menu_open_ ? pointer_ : 0;
    core::PointerView view;
    if (shape != 0 && core::ViewPointer(shape, &view) && view.kind == core::PointerKind::Resource &&
        view.image != nullptr && view.image->width > 0 && view.image->height > 0) {
        auto it = images_.find(shape);
        if (it == images_.end()) {
            // Made in its place in the map, whose nodes stay put: the buffer's release
            // writes into it.
            it = images_.try_emplace(shape).first;
            ShmBuffer& buffer = it->second;
            std::vector<uint32_t> pixels = CursorPixels(*view.image);
            if (pixels.size() == static_cast<size_t>(view.image->width) * static_cast<size_t>(view.image->height) &&
                MakeShmBuffer(c_.shm, view.image->width, view.image->height, &buffer)) {
                std::memcpy(buffer.data, pixels.data(), pixels.size() * 4);
                int hx = 0, hy = 0;
                CursorHotSpot(*view.image, &hx, &hy);
                hot_spots_[shape] = {hx, hy};
            } else {
                images_.erase(it);
                it = images_.end();
            }
        }
        if (it != images_.end()) {
            wl_surface_set_buffer_scale(cursor_surface_, 1);
            wl_surface_attach(cursor_surface_, it->second.buffer, 0, 0);
            wl_surface_damage_buffer(cursor_surface_, 0, 0, it->second.width, it->second.height);
            wl_surface_commit(cursor_surface_);
            wl_pointer_set_cursor(c_.pointer, enter_serial_, cursor_surface_, hot_spots_[shape].first,
                                  hot_spots_[shape].second);
            return;
        }
    }
    int scale = c_.screen.scale;
    if (theme_ == nullptr || theme_scale_ != scale) {
        if (theme_ != nullptr) wl_cursor_theme_destroy(theme_);
        const char* size_text = std::getenv("XCURSOR_SIZE");
        int size = size_text != nullptr ? std::atoi(size_text) : 0;
        if (size <= 0 || size > 256) size = 24;
        theme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size * scale, c_.shm);
        theme_scale_ = scale;
    }
    wl_cursor* cursor = nullptr;
    if (theme_ != nullptr) {
        const char* name = move_.on ? "fleur" : "left_ptr";
        cursor = wl_cursor_theme_get_cursor(theme_, name);
        if (cursor == nullptr) cursor = wl_cursor_theme_get_cursor(theme_, "left_ptr");
        if (cursor == nullptr) cursor = wl_cursor_theme_get_cursor(theme_, "default");
    }
    if (cursor == nullptr || cursor->image_count == 0) {
        wl_pointer_set_cursor(c_.pointer, enter_serial_, nullptr, 0, 0);  // no theme: none
        return;
    }
    wl_cursor_image* image = cursor->images[0];
    wl_surface_set_buffer_scale(cursor_surface_, scale);
    wl_surface_attach(cursor_surface_, wl_cursor_image_get_buffer(image), 0, 0);
    wl_surface_damage_buffer(cursor_surface_, 0, 0, static_cast<int32_t>(image->width),
                             static_cast<int32_t>(image->height));
    wl_surface_commit(cursor_surface_);
    wl_pointer_set_cursor(c_.pointer, enter_serial_, cursor_surface_, static_cast<int32_t>(image->hotspot_x) / scale,
                          static_cast<int32_t>(image->hotspot_y) / scale);
}

// ---- where ----

POINTL Pointer::Position() const { return POINTL{x_, c_.screen.PlatformY(y_)}; }

HWND Pointer::WindowAt(POINTL pt, bool children) {
    int x = static_cast<int>(pt.x), y = c_.screen.RowOf(static_cast<int>(pt.y));
    if (menu_.IsOpen() && menu_.Place().Contains(x, y)) return menu_.Frame();
    if (HWND box = boxes_.BoxAt(x, y)) return box;
    if (HWND frame = FrameAt(x, y)) {
        HWND deepest = children ? core::DeepestAt(frame, pt) : 0;
        return deepest != 0 ? deepest : frame;
    }
    HWND foreign = foreign_.ToplevelAt(x, y);
    return foreign != 0 ? foreign : HWND_DESKTOP;
}

}  // namespace kf::wayland
