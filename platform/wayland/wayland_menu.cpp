// wayland_menu.cpp - the pull-down of the system menu as a layer surface.
#include "platform/wayland/wayland_menu.h"

#include <wayland-client.h>

#include <algorithm>

#include "platform/shared/debug_trace.h"
#include "platform/shared/font_patterns.h"
#include "platform/wayland/wayland_layer_shell.h"

namespace kf::wayland {
namespace {

constexpr int kPadX = 16;       // blank left and right of a label
constexpr int kPadY = 4;        // blank above and below a label
constexpr int kSeparatorH = 7;  // height of a separator line's row

void Configure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t, uint32_t) {
    static_cast<PullDown*>(data)->OnConfigure(serial);
}
void Closed(void*, zwlr_layer_surface_v1*) {}
const zwlr_layer_surface_v1_listener kListener = {Configure, Closed};

}  // namespace

std::vector<PullDownItem> WaylandItems(std::vector<PullDownItem> items) {
    std::vector<PullDownItem> out;
    for (PullDownItem& item : items) {
        if (!item.separator && item.id == SC_SIZE) continue;
        if (item.separator && (out.empty() || out.back().separator)) continue;
        out.push_back(std::move(item));
    }
    while (!out.empty() && out.back().separator) out.pop_back();
    return out;
}

PullDown::PullDown(Connection& c, Fonts& fonts) : c_(c), fonts_(fonts) {}

PullDown::~PullDown() { Close(); }

bool PullDown::Open(std::vector<PullDownItem> items, int x, int y) {
    Close();
    if (items.empty()) return false;
    items_ = std::move(items);
    if (font_ == nullptr) font_ = fonts_.Get(kDialogFont);
    int line = font_ != nullptr ? static_cast<int>(font_->ascent + font_->descent) : 14;
    int row = 2;
    width_ = 80;
    tops_.clear();
    for (const PullDownItem& item : items_) {
        tops_.push_back(row);
        row += item.separator ? kSeparatorH : line + 2 * kPadY;
        width_ = std::max(width_, fonts_.TextWidth(font_, item.label) + 2 * kPadX);
    }
    tops_.push_back(row);
    height_ = row + 2;
    // Keep the whole menu on the output: above the point when there is no room below.
    x_ = std::max(0, std::min(x, c_.screen.width - width_));
    y_ = y + height_ <= c_.screen.height ? y : std::max(0, y - height_);

    surface_ = wl_compositor_create_surface(c_.compositor);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(c_.layer_shell, surface_, c_.output,
                                                   ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "keyflick-menu");
    zwlr_layer_surface_v1_add_listener(layer_, &kListener, this);
    zwlr_layer_surface_v1_set_size(layer_, static_cast<uint32_t>(width_), static_cast<uint32_t>(height_));
    zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    zwlr_layer_surface_v1_set_margin(layer_, y_, 0, 0, x_);
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    wl_surface_commit(surface_);
    wl_display_flush(c_.display);
    configured_ = false;
    highlighted_ = -1;
    return true;
}

void PullDown::Close() {
    if (layer_ == nullptr) return;
    TraceLine("gone menu");
    canvas_.Clear();
    zwlr_layer_surface_v1_destroy(layer_);
    wl_surface_destroy(surface_);
    wl_display_flush(c_.display);
    layer_ = nullptr;
    surface_ = nullptr;
    items_.clear();
    configured_ = false;
}

Box PullDown::Place() const { return Box{x_, y_, width_, height_}; }

void PullDown::OnConfigure(uint32_t serial) {
    zwlr_layer_surface_v1_ack_configure(layer_, serial);
    if (!configured_ || canvas_.Scale() != c_.screen.scale) {
        canvas_.Resize(width_, height_, c_.screen.scale);
        Paint();
    }
    configured_ = true;
    canvas_.Damage();
}

// "shown menu X Y W H": a buffer of its drawing committed, at its place on the output.
void PullDown::Present() {
    if (layer_ != nullptr && configured_ && canvas_.Dirty() && canvas_.Present(c_.shm, surface_))
        TraceLine("shown menu %d %d %d %d", x_, y_, width_, height_);
}

int PullDown::ItemAt(int y) const {
    for (size_t i = 0; i + 1 < tops_.size(); ++i)
        if (y >= tops_[i] && y < tops_[i + 1]) return items_[i].separator ? -1 : static_cast<int>(i);
    return -1;
}

void PullDown::Paint() {
    cairo_t* cr = canvas_.Cr();
    Bevel(cr, Box{0, 0, width_, height_}, false);
    for (size_t i = 0; i < items_.size(); ++i) {
        const PullDownItem& item = items_[i];
        int top = tops_[i], h = tops_[i + 1] - tops_[i];
        if (item.separator) {
            Fill(cr, Box{4, top + h / 2 - 1, width_ - 8, 1}, Shade::Shadow);
            Fill(cr, Box{4, top + h / 2, width_ - 8, 1}, Shade::Light);
            continue;
        }
        bool lit = static_cast<int>(i) == highlighted_;
        if (lit) Fill(cr, Box{3, top, width_ - 6, h}, Shade::Highlight);
        Shade ink = lit ? Shade::HighlightText : Shade::Text;
        int baseline = top + kPadY + (font_ ? static_cast<int>(font_->ascent) : 11);
        Text(cr, font_, item.label, kPadX, baseline, ink);
        if (item.mnemonic >= 0 && font_ != nullptr) {
            // underline the mnemonic letter (one UTF-8 character)
            size_t end = static_cast<size_t>(item.mnemonic) + 1;
            while (end < item.label.size() && (static_cast<unsigned char>(item.label[end]) & 0xC0) == 0x80) ++end;
            int x0 = kPadX + fonts_.TextWidth(font_, item.label.substr(0, static_cast<size_t>(item.mnemonic)));
            int x1 = kPadX + fonts_.TextWidth(font_, item.label.substr(0, end));
            Fill(cr, Box{x0, baseline + 2, x1 - x0, 1}, ink);
        }
    }
    canvas_.Damage();
}

void PullDown::Highlight(int index) {
    if (index == highlighted_) return;
    highlighted_ = index;
    if (canvas_.Ready()) Paint();
}

void PullDown::Motion(int x, int y) {
    bool inside = x >= 0 && x < width_ && y >= 0 && y < height_;
    Highlight(inside ? ItemAt(y) : -1);
}

PullDown::Result PullDown::Release(int x, int y, USHORT* id) {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return Result::Nothing;
    int index = ItemAt(y);
    if (index < 0) return Result::Nothing;
    *id = items_[static_cast<size_t>(index)].id;
    return Result::Chosen;
}

PullDown::Result PullDown::Key(uint32_t sym, USHORT* id) {
    MenuKeyResult key = MenuKey(items_, highlighted_, sym);
    switch (key.action) {
    case MenuKeyResult::Nothing: return Result::Nothing;
    case MenuKeyResult::Close: return Result::Closed;
    case MenuKeyResult::Highlight: Highlight(key.index); return Result::Nothing;
    case MenuKeyResult::Choose: *id = items_[static_cast<size_t>(key.index)].id; return Result::Chosen;
    }
    return Result::Nothing;
}

}  // namespace kf::wayland
