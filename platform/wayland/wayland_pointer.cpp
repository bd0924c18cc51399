// wayland_pointer.cpp - the mouse's events handed to the part whose job they are, the
// capture, the pointer's position and the window at a point.
#include "platform/wayland/wayland_pointer.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdio>
#include <iterator>

#include "platform/shared/debug_trace.h"
#include "platform/wayland/wayland_boxes.h"
#include "platform/wayland/wayland_foreign.h"
#include "platform/wayland/wayland_system_menu.h"

namespace kf::wayland {
namespace {

// The beep of a click that chose no window.
constexpr int kNoTargetHz = 880;
constexpr int kNoTargetMs = 120;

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
const wl_pointer_listener kPointerListener = {
    Enter, Leave, Motion, Button, Axis, Frame, AxisSource, AxisStop, AxisDiscrete, AxisValue120, AxisRelativeDirection};
#else
const wl_pointer_listener kPointerListener = {Enter, Leave,      Motion,   Button,       Axis,
                                              Frame, AxisSource, AxisStop, AxisDiscrete, AxisValue120};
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

Pointer::Pointer(Connection& c, Windows& windows, Boxes& boxes, SystemMenu& menu, Foreign& foreign, InputQueue& queue,
                 const CompositorHabits& habits)
    : c_(c),
      windows_(windows),
      boxes_(boxes),
      menu_(menu),
      foreign_(foreign),
      queue_(queue),
      frames_(windows, menu, queue, habits),
      overlay_(c),
      cursor_(c),
      pick_(c, foreign) {}

void Pointer::Attach() {
    if (c_.pointer == attached_) return;  // the seat changed its keyboard, not its pointer
    attached_ = c_.pointer;
    focus_ = nullptr;
    if (attached_ != nullptr) wl_pointer_add_listener(attached_, &kPointerListener, this);
}

Pointer::Over Pointer::Classify(wl_surface* surface, Top** top) {
    *top = nullptr;
    if (surface == nullptr) return Over::Nothing;
    if (surface == overlay_.Surface() || pick_.CaptureOutput(surface) != nullptr) return Over::Overlay;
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
    case Over::Frame: frames_.CanvasOrigin(*top, &ox, &oy); break;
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
    in.pt = Position();
    in.button = button;
    in.time = time;
    return in;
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
    if (frames_.Motion(x_, y_)) return;
    Top* top = nullptr;
    switch (Classify(focus_, &top)) {
    case Over::Menu: menu_.PointerEvent(widgets::Event::Kind::Motion, x_, y_, 0); return;
    case Over::Box: boxes_.Handle(focus_, widgets::Event::Motion(lx_, ly_)); return;
    default: break;
    }
    if (menu_.IsOpen()) return;
    queue_.Push(MouseInput(InputKind::PointerMove, 0, time));
}

// A button goes, in this order, to the menu's Move (a press puts the frame down), the
// open pull-down, a message box, the frame's controls, and else to the core.
void Pointer::OnButton(uint32_t, uint32_t time, uint32_t code, uint32_t state) {
    const int button = PlatformButton(code);
    if (button == 0) return;
    const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    menu_.SetTime(time);
    if (frames_.Moving()) {
        if (down) {
            frames_.PutDown();
            UpdateOverlay();
        }
        return;
    }
    Top* top = nullptr;
    const Over over = Classify(focus_, &top);
    if (MenuButton(over, down)) return;
    if (over == Over::Box) {
        boxes_.Handle(focus_,
                      down ? widgets::Event::Press(lx_, ly_, button) : widgets::Event::Release(lx_, ly_, button));
        return;
    }
    // The strip's controls work only while nothing holds the capture: while the target
    // is chosen a press on the pad is a press for the choice, as under a pointer grab.
    if (button == 1 && (down ? over == Over::Frame && capture_ == 0 && frames_.Press(*top, lx_, ly_, x_, y_)
                             : frames_.Release(top, lx_, ly_, time)))
        return;
    PadButton(over, top, button, down, time);
}

// Over the pull-down its own event; a press anywhere else of ours closes it, and
// reaches nothing else.
bool Pointer::MenuButton(Over over, bool down) {
    if (over == Over::Menu) {
        if (!down) menu_.PointerEvent(widgets::Event::Kind::Release, x_, y_, 0);
        return true;
    }
    if (!menu_.IsOpen()) return false;
    if (down) menu_.Close();
    return true;
}

// The pad's own windows, and everything under the choice's captures (the release of
// the choosing click waits until it is resolved: ResolvePick tells the core).
void Pointer::PadButton(Over over, Top* top, int button, bool down, uint32_t time) {
    const Output* capture = capture_ != 0 ? pick_.CaptureOutput(focus_) : nullptr;
    if (capture != nullptr) {
        if (down) {
            pick_.Press(focus_, lx_, ly_, button);
        } else {
            pick_.Release(button);
            if (pick_.Pending()) return;
        }
    }
    if (button == 2) {
        // (a capture of another output has its own points: no frame of ours there)
        if (down)
            menu_.Arm(over == Over::Frame                                 ? top->hwnd
                      : capture == nullptr || capture->proxy == c_.output ? FrameAt(x_, y_)
                                                                          : 0,
                      x_, y_, time);
        else
            menu_.Released();
    } else if (down) {
        menu_.Disarm();
    }
    queue_.Push(MouseInput(down ? InputKind::ButtonDown : InputKind::ButtonUp, button, time));
}

// ---- the capture and its overlay ----

void Pointer::SetCapture(HWND hwnd) {
    core::WindowView v;
    // A push button's capture is the press's implicit grab.
    capture_ = hwnd != 0 && core::View(hwnd, &v) && v.kind != core::Kind::Button ? hwnd : 0;
    if (capture_ != 0) {
        pick_.Arm();  // a new choice, also when one was under way
    } else {
        if (pick_.CaptureOutput(focus_) != nullptr) focus_ = nullptr;  // its surfaces go
        pick_.Disarm();
    }
    UpdateOverlay();
}

// The point of the click on the pad's own output where a window of ours shows (the
// capture may lie over the frame) is a click on that window, as on X11; anywhere else
// the compositor, or its answer to the click given back, tells.  A click that chose
// nothing is told with a beep and one line, and chooses no window: the keys of the
// presses after it go nowhere.
void Pointer::ResolvePick() {
    if (!pick_.Pending()) return;
    const Output* o = pick_.PressOutput();
    HWND ours = 0;
    if (o != nullptr && o->proxy == c_.output) {
        const POINTL pt{pick_.PressX(), c_.screen.Flip().PointY(pick_.PressY())};
        if (HWND frame = FrameAt(pick_.PressX(), pick_.PressY())) {
            HWND deepest = core::DeepestAt(frame, pt);
            ours = deepest != 0 ? deepest : frame;
        }
    }
    if (ours != 0) pick_.Settle(ours);
    const PickOutcome outcome = ours != 0 ? pick_.Outcome() : pick_.Resolve();
    if (outcome.target != 0) {
        TraceLine("target chosen %u", static_cast<unsigned>(outcome.target));
    } else {
        std::fprintf(stderr, "keyflick: %s\n", outcome.reason);
        TraceLine("told keyflick: %s", outcome.reason);
        foreign_.Beep(kNoTargetHz, kNoTargetMs);
    }
    queue_.Push(MouseInput(InputKind::PointerMove, 0, 0));
    queue_.Push(MouseInput(InputKind::ButtonUp, 1, 0));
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
    frames_.StartMove(frame);
    UpdateOverlay();
}

void Pointer::UpdateOverlay() {
    // (the target's choice has surfaces of its own, on every output)
    const bool wanted = frames_.Moving() || menu_open_;
    if (!wanted && focus_ != nullptr && focus_ == overlay_.Surface()) focus_ = nullptr;
    overlay_.Want(wanted);
}

// ---- cursors ----

void Pointer::SetPointer(HPOINTER ptr) {
    pointer_ = ptr;
    ApplyCursor();
}

// Over the frames and the overlay, the shape in force (the arrow when it is not a
// picture of ours); over boxes and the menu, the arrow.
void Pointer::ApplyCursor() {
    if (focus_ == nullptr) return;
    Top* top = nullptr;
    const Over over = Classify(focus_, &top);
    if (over == Over::Nothing) return;
    const bool moving = frames_.Moving();
    const HPOINTER shape = (over == Over::Frame || over == Over::Overlay) && !moving && !menu_open_ ? pointer_ : 0;
    // at the scale of the output under the pointer: a capture's own output's, else the pad's
    const Output* under = pick_.CaptureOutput(focus_);
    cursor_.Show(enter_serial_, shape, moving, under != nullptr ? under->screen.scale : c_.screen.scale);
}

// ---- where ----

POINTL Pointer::Position() const { return POINTL{x_, c_.screen.Flip().PointY(y_)}; }

HWND Pointer::WindowAt(POINTL pt, bool children) {
    // While the target is chosen the click decides, not where the pointer lies: the
    // captures' points are of their own outputs.
    if (capture_ != 0 && pick_.Resolved()) return pick_.Outcome().target != 0 ? pick_.Outcome().target : HWND_DESKTOP;
    if (capture_ != 0 && pick_.CaptureOutput(focus_) != nullptr) return HWND_DESKTOP;
    int x = static_cast<int>(pt.x), y = static_cast<int>(c_.screen.Flip().RowOf(pt.y));
    if (menu_.IsOpen() && menu_.Place().Contains(x, y)) return menu_.Frame();
    if (HWND box = boxes_.BoxAt(x, y)) return box;
    if (HWND frame = FrameAt(x, y)) {
        HWND deepest = children ? core::DeepestAt(frame, pt) : 0;
        return deepest != 0 ? deepest : frame;
    }
    const Output* pad = c_.OutputOf(c_.output);  // the point in the compositor's layout
    HWND foreign =
        foreign_.ToplevelAt(int64_t{pad != nullptr ? pad->x : 0} + x, int64_t{pad != nullptr ? pad->y : 0} + y);
    return foreign != 0 ? foreign : HWND_DESKTOP;
}

}  // namespace kf::wayland
