// wayland_menu.cpp - the pull-down of the system menu as an xdg_popup.
#include "platform/wayland/wayland_menu.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>

#include "platform/shared/font_patterns.h"
#include "platform/wayland/wayland_layer_shell.h"
#include "xdg-shell-client.h"

namespace kf::wayland {
namespace {

constexpr int kPadX = 16;       // blank left and right of a label
constexpr int kPadY = 4;        // blank above and below a label
constexpr int kSeparatorH = 7;  // height of a separator line's row

void SurfaceConfigure(void* data, xdg_surface*, uint32_t serial) { static_cast<PullDown*>(data)->OnConfigure(serial); }
const xdg_surface_listener kSurfaceListener = {SurfaceConfigure};

void PopupConfigure(void* data, xdg_popup*, int32_t x, int32_t y, int32_t, int32_t) {
    static_cast<PullDown*>(data)->OnPopupConfigure(x, y);
}
void PopupDone(void* data, xdg_popup*) { static_cast<PullDown*>(data)->OnDone(); }
void PopupRepositioned(void*, xdg_popup*, uint32_t) {}
const xdg_popup_listener kPopupListener = {PopupConfigure, PopupDone, PopupRepositioned};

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

bool PullDown::Open(std::vector<PullDownItem> items, Top& parent, int x, int y, uint32_t serial) {
    Close();
    if (items.empty() || parent.layer == nullptr) return false;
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

    x = std::max(0, std::min(x, parent.w - 1));
    y = std::max(0, std::min(y, parent.shown_h - 1));
    parent_x_ = parent.shown_x;
    parent_y_ = parent.shown_y;
    x_ = x;
    y_ = y;
    surface_ = wl_compositor_create_surface(c_.compositor);
    xdg_surface_ = xdg_wm_base_get_xdg_surface(c_.wm_base, surface_);
    xdg_surface_add_listener(xdg_surface_, &kSurfaceListener, this);
    xdg_positioner* positioner = xdg_wm_base_create_positioner(c_.wm_base);
    xdg_positioner_set_size(positioner, width_, height_);
    xdg_positioner_set_anchor_rect(positioner, x, y, 1, 1);
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_constraint_adjustment(positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
    popup_ = xdg_surface_get_popup(xdg_surface_, nullptr, positioner);
    xdg_positioner_destroy(positioner);
    xdg_popup_add_listener(popup_, &kPopupListener, this);
    zwlr_layer_surface_v1_get_popup(parent.layer, popup_);
    xdg_popup_grab(popup_, c_.seat, serial);
    wl_surface_commit(surface_);
    wl_display_flush(c_.display);
    configured_ = false;
    done_ = false;
    highlighted_ = -1;
    return true;
}

void PullDown::Close() {
    if (popup_ == nullptr) return;
    canvas_.Clear();
    xdg_popup_destroy(popup_);
    xdg_surface_destroy(xdg_surface_);
    wl_surface_destroy(surface_);
    wl_display_flush(c_.display);
    popup_ = nullptr;
    xdg_surface_ = nullptr;
    surface_ = nullptr;
    items_.clear();
    configured_ = false;
    done_ = false;
}

Box PullDown::Place() const { return Box{parent_x_ + x_, parent_y_ + y_, width_, height_}; }

void PullDown::OnPopupConfigure(int x, int y) {
    x_ = x;
    y_ = y;
}

void PullDown::OnConfigure(uint32_t serial) {
    xdg_surface_ack_configure(xdg_surface_, serial);
    if (!configured_ || canvas_.Scale() != c_.screen.scale) {
        canvas_.Resize(width_, height_, c_.screen.scale);
        Paint();
    }
    configured_ = true;
    canvas_.Damage();
}

void PullDown::Present() {
    if (popup_ != nullptr && configured_ && canvas_.Dirty()) canvas_.Present(c_.shm, surface_);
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
    int n = static_cast<int>(items_.size());
    switch (sym) {
    case XKB_KEY_Escape: return Result::Closed;
    case XKB_KEY_Up:
    case XKB_KEY_Down: {
        int direction = sym == XKB_KEY_Up ? -1 : 1;
        int i = highlighted_;
        for (int tries = 0; tries < n; ++tries) {
            i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
            if (!items_[static_cast<size_t>(i)].separator) break;
        }
        Highlight(i);
        return Result::Nothing;
    }
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
    case XKB_KEY_space:
        if (highlighted_ < 0) return Result::Nothing;
        *id = items_[static_cast<size_t>(highlighted_)].id;
        return Result::Chosen;
    default: break;
    }
    // a mnemonic letter chooses its item at once
    if (sym < 0x20 || sym > 0x7E) return Result::Nothing;
    if (int index = MnemonicItem(items_, static_cast<char>(sym)); index >= 0) {
        *id = items_[static_cast<size_t>(index)].id;
        return Result::Chosen;
    }
    return Result::Nothing;
}

}  // namespace kf::wayland
