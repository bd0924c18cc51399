// wayland_boxes.cpp - the core's message boxes.
#include "platform/wayland/wayland_boxes.h"

#include <wayland-client.h>

#include <algorithm>

#include "platform/shared/pad_text.h"

namespace kf::wayland {

Boxes::Boxes(Connection& c, Fonts& fonts, const CodePage& code_page, EndSignals& signals, InputQueue& queue)
    : c_(c), fonts_(fonts), code_page_(code_page), signals_(signals), queue_(queue) {}

// Once an end signal has come the pad is ending: a box would be dismissed at once.
void Boxes::Show(HWND box) {
    if (signals_.Check()) return;
    core::WindowView v;
    if (!core::View(box, &v)) return;
    boxes_[box] = std::make_unique<BoxWindow>(c_, fonts_, Utf8FromPadText(v.caption, code_page_),
                                              Utf8FromPadText(v.text, code_page_));
    std::erase(order_, box);
    order_.push_back(box);
    wl_display_flush(c_.display);
}

void Boxes::Hide(HWND box) { Forget(box); }

bool Boxes::Forget(HWND hwnd) {
    std::erase(order_, hwnd);
    return boxes_.erase(hwnd) != 0;
}

// The box's surface asked for the keys when it was made (keyboard interactivity
// exclusive), which the compositor gives it while it is up: nothing more to ask.
void Boxes::Focus(HWND) {}

void Boxes::Present() {
    for (auto& entry : boxes_) entry.second->Present();
}

BoxWindow* Boxes::OfSurface(wl_surface* surface, HWND* hwnd) {
    if (surface == nullptr) return nullptr;
    for (auto& entry : boxes_) {
        if (entry.second->Surface() == surface) {
            *hwnd = entry.first;
            return entry.second.get();
        }
    }
    return nullptr;
}

HWND Boxes::BoxAt(int x, int y) const {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        auto found = boxes_.find(*it);
        if (found != boxes_.end() && found->second->Place().Contains(x, y)) return *it;
    }
    return 0;
}

void Boxes::Handle(wl_surface* surface, const widgets::Event& ev) {
    HWND hwnd = 0;
    BoxWindow* box = OfSurface(surface, &hwnd);
    if (box == nullptr && ev.kind == widgets::Event::Kind::Key && !order_.empty()) {  // the keys go to the topmost box
        hwnd = order_.back();
        box = boxes_[hwnd].get();
    }
    if (box != nullptr && box->Handle(ev)) queue_.Push(BoxDismissal(hwnd));
}

}  // namespace kf::wayland
