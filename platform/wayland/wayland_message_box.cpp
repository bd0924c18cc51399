// wayland_message_box.cpp - the dialog of a message box.
#include "platform/wayland/wayland_message_box.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>

#include "platform/shared/debug_trace.h"
#include "platform/shared/font_patterns.h"
#include "platform/shared/wrap_text.h"
#include "platform/wayland/wayland_layer_shell.h"

namespace kf::wayland {
namespace {

constexpr int kMargin = 14;    // blank around the content
constexpr int kCaptionH = 20;  // the caption's strip
constexpr int kIcon = 32;      // the icon's square
constexpr int kGap = 12;       // between icon and text, and above the button
constexpr int kOkW = 80;       // the OK button
constexpr int kOkH = 26;
constexpr int kMinTextW = 160;

void Configure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t, uint32_t) {
    static_cast<BoxWindow*>(data)->OnConfigure(serial);
}
void Closed(void* data, zwlr_layer_surface_v1*) { static_cast<BoxWindow*>(data)->closed = true; }
const zwlr_layer_surface_v1_listener kListener = {Configure, Closed};

}  // namespace

BoxWindow::BoxWindow(Connection& c, Fonts& fonts, const std::string& caption, const std::string& text)
    : c_(c), fonts_(fonts), font_(fonts.Get(kDialogFont)), caption_(caption) {
    static unsigned boxes_made = 0;
    id_ = ++boxes_made;
    int max_w = std::max(kMinTextW, std::min(420, c.screen.width - 120));
    lines_ = WrapText(text, max_w, [this](const std::string& s) { return fonts_.TextWidth(font_, s); });
    int line_h = font_ != nullptr ? static_cast<int>(font_->ascent + font_->descent) + 2 : 16;
    int text_w = std::max(kMinTextW, fonts_.TextWidth(font_, caption_) + 20 - kIcon - kGap);
    for (const std::string& line : lines_) text_w = std::max(text_w, fonts_.TextWidth(font_, line));
    int text_h = static_cast<int>(lines_.size()) * line_h;
    width_ = kMargin + kIcon + kGap + text_w + kMargin;
    height_ = kCaptionH + kMargin + std::max(kIcon, text_h) + kGap + kOkH + kMargin;
    ok_ = Box{(width_ - kOkW) / 2, height_ - kMargin - kOkH, kOkW, kOkH};

    surface_ = wl_compositor_create_surface(c.compositor);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(c.layer_shell, surface_, c.output,
                                                   ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "keyflick-box");
    zwlr_layer_surface_v1_add_listener(layer_, &kListener, this);
    zwlr_layer_surface_v1_set_size(layer_, static_cast<uint32_t>(width_), static_cast<uint32_t>(height_));
    zwlr_layer_surface_v1_set_anchor(layer_, 0);  // centred
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    wl_surface_commit(surface_);
}

BoxWindow::~BoxWindow() {
    if (shown_) TraceLine("gone box %u", id_);
    canvas_.Clear();
    if (layer_ != nullptr) zwlr_layer_surface_v1_destroy(layer_);
    if (surface_ != nullptr) wl_surface_destroy(surface_);
    wl_display_flush(c_.display);
}

Box BoxWindow::Place() const {
    return Box{(c_.screen.width - width_) / 2, (c_.screen.height - height_) / 2, width_, height_};
}

void BoxWindow::OnConfigure(uint32_t serial) {
    zwlr_layer_surface_v1_ack_configure(layer_, serial);
    if (!configured_ || canvas_.Scale() != c_.screen.scale) {
        canvas_.Resize(width_, height_, c_.screen.scale);
        Paint();
    }
    configured_ = true;
    canvas_.Damage();
}

// "shown box N X Y W H": a buffer of its drawing committed, at its place on the output.
void BoxWindow::Present() {
    if (!configured_ || !canvas_.Dirty() || !canvas_.Present(c_.shm, surface_)) return;
    const Box place = Place();
    TraceLine("shown box %u %d %d %d %d", id_, place.x, place.y, place.w, place.h);
    shown_ = true;
}

void BoxWindow::PaintIcon() {
    cairo_t* cr = canvas_.Cr();
    // a yellow warning triangle with a black exclamation mark
    double x = kMargin, y = kCaptionH + kMargin;
    const double corners[6] = {x + kIcon / 2.0, y + 0.5, x + kIcon - 0.5, y + kIcon - 1.5, x + 0.5, y + kIcon - 1.5};
    Triangle(cr, corners, Shade::Warning, Shade::Dark);
    int ix = kMargin + kIcon / 2 - 2, iy = kCaptionH + kMargin;
    Fill(cr, Box{ix, iy + 9, 4, 12}, Shade::Dark);
    Fill(cr, Box{ix, iy + 24, 4, 4}, Shade::Dark);
}

void BoxWindow::Paint() {
    cairo_t* cr = canvas_.Cr();
    Bevel(cr, Box{0, 0, width_, height_}, false);
    Box caption{2, 2, width_ - 4, kCaptionH - 2};
    Fill(cr, caption, Shade::Highlight);
    CentredText(cr, fonts_, font_, caption_, caption, Shade::HighlightText);
    PaintIcon();
    int line_h = font_ != nullptr ? static_cast<int>(font_->ascent + font_->descent) + 2 : 16;
    int x = kMargin + kIcon + kGap;
    int y = kCaptionH + kMargin + (font_ != nullptr ? static_cast<int>(font_->ascent) : 12);
    for (const std::string& line : lines_) {
        Text(cr, font_, line, x, y, Shade::Text);
        y += line_h;
    }
    bool down = pressed_ && over_ok_;
    Bevel(cr, ok_, down);
    Box label = ok_;
    if (down) {
        label.x += 1;
        label.y += 1;
    }
    CentredText(cr, fonts_, font_, "OK", label, Shade::Text);
    canvas_.Damage();
}

bool BoxWindow::Press(int x, int y, int button) {
    if (button != 1) return false;
    pressed_ = over_ok_ = ok_.Contains(x, y);
    if (pressed_ && canvas_.Ready()) Paint();
    return false;
}

void BoxWindow::Motion(int x, int y) {
    if (pressed_ && over_ok_ != ok_.Contains(x, y)) {
        over_ok_ = !over_ok_;
        if (canvas_.Ready()) Paint();
    }
}

bool BoxWindow::Release(int x, int y, int button) {
    if (button != 1 || !pressed_) return false;
    bool chosen = ok_.Contains(x, y);
    pressed_ = over_ok_ = false;
    if (canvas_.Ready()) Paint();
    return chosen;
}

bool BoxWindow::Key(uint32_t sym) {
    return sym == XKB_KEY_Return || sym == XKB_KEY_KP_Enter || sym == XKB_KEY_Escape || sym == XKB_KEY_space;
}

}  // namespace kf::wayland
