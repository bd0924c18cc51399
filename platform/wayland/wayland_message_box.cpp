// wayland_message_box.cpp - the dialog of a message box.
#include "platform/wayland/wayland_message_box.h"

#include <wayland-client.h>

#include "platform/shared/debug_trace.h"
#include "platform/wayland/wayland_layer_shell.h"

namespace kf::wayland {
namespace {

// The size that the compositor proposes is dropped: the box keeps the one it measured for its own
// text.
void Configure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t, uint32_t) {
    static_cast<BoxWindow*>(data)->OnConfigure(serial);
}
// Only raises the flag: the surfaces stay until the destructor, so the owner of the box has to
// look at closed.
void Closed(void* data, zwlr_layer_surface_v1*) { static_cast<BoxWindow*>(data)->closed = true; }
const zwlr_layer_surface_v1_listener kListener = {Configure, Closed};

}  // namespace

// box_ measures its text through measure_ while it is being constructed, so measure_ must stay
// declared before box_ in the class. Its null context is enough for measuring.
BoxWindow::BoxWindow(Connection& c, Fonts& fonts, const std::string& caption, const std::string& text)
    : c_(c),
      fonts_(fonts),
      measure_(nullptr, fonts),
      box_(measure_, fonts.Get(kDialogFont), caption, text, c.screen.width, true) {
    static unsigned boxes_made = 0;
    id_ = ++boxes_made;
    surface_ = wl_compositor_create_surface(c.compositor);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(c.layer_shell, surface_, c.output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
                                                   "keyflick-box");
    zwlr_layer_surface_v1_add_listener(layer_, &kListener, this);
    zwlr_layer_surface_v1_set_size(layer_, static_cast<uint32_t>(box_.Width()), static_cast<uint32_t>(box_.Height()));
    zwlr_layer_surface_v1_set_anchor(layer_, 0);  // centred
    // -1 keeps the compositor from moving the box clear of panels, so that it is centred on the
    // whole output, as Place() reckons.
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    // Committed without a buffer: the layer shell answers this with the first configure, and a
    // buffer may be attached only after that.
    wl_surface_commit(surface_);
}

BoxWindow::~BoxWindow() {
    if (shown_) TraceLine("gone box %u", id_);
    canvas_.Clear();
    // The layer surface goes before the wl_surface whose role it is.
    if (layer_ != nullptr) zwlr_layer_surface_v1_destroy(layer_);
    if (surface_ != nullptr) wl_surface_destroy(surface_);
    wl_display_flush(c_.display);
}

// Worked out here, as the compositor doesn't tell a layer surface its position: a 400 x 200 box on
// a 1920 x 1080 output gives 760, 440.
Box BoxWindow::Place() const {
    return Box{(c_.screen.width - box_.Width()) / 2, (c_.screen.height - box_.Height()) / 2, box_.Width(),
               box_.Height()};
}

void BoxWindow::OnConfigure(uint32_t serial) {
    zwlr_layer_surface_v1_ack_configure(layer_, serial);
    // Drawn at the first configure and after a change of scale; any other configure keeps the
    // drawing and only marks it for another commit.
    if (!configured_ || canvas_.Scale() != c_.screen.scale) {
        canvas_.Resize(box_.Width(), box_.Height(), c_.screen.scale);
        Paint();
    }
    configured_ = true;
    canvas_.Damage();
}

// "shown box N X Y W H": a buffer of its drawing committed, at its place on the output.
void BoxWindow::Present() {
    // When no buffer goes out, shown_ stays as it was, so the trace has no "gone" for a box that
    // was never shown.
    if (!configured_ || !canvas_.Dirty() || !canvas_.Present(c_.shm, surface_)) return;
    const Box place = Place();
    TraceLine("shown box %u %d %d %d %d", id_, place.x, place.y, place.w, place.h);
    shown_ = true;
}

void BoxWindow::Paint() {
    // Handle may call this before the first configure; nothing is lost, since OnConfigure paints
    // the box as it then stands.
    if (!canvas_.Ready()) return;
    CairoPainter painter(canvas_.Cr(), fonts_);
    box_.Paint(painter);
    canvas_.Damage();
}

bool BoxWindow::Handle(const widgets::Event& ev) {
    const widgets::MessageBox::Outcome out = box_.Handle(ev);
    if (out.repaint) Paint();
    return out.dismissed;
}

}  // namespace kf::wayland
