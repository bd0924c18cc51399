// views.cpp - window_info.h: what the displays read about our windows, menus and
// pointers.  Every view points into the core's own state and is valid until the next
// call into the core.
#include <algorithm>

#include "platform/core/core.h"

namespace kf::core {

namespace {

// Answers a display's questions by looking up a handle in the shared State and copying out plain
// values, handles and raw pointers. An unknown handle gives false, 0 or an empty rectangle. The
// text and image pointers reach into strings and pictures that the core owns, so a changed title
// or a destroyed window ends their life. The handle lists go through CopyOut, which ignores max
// when out is null and answers the full count, so a caller can size its array first.
size_t CopyOut(const std::vector<HWND>& from, HWND* out, size_t max) {
    size_t n = std::min(from.size(), max);
    if (out != nullptr) std::copy_n(from.begin(), n, out);
    return out != nullptr ? n : from.size();
}

}  // namespace

bool View(HWND hwnd, WindowView* out) {
    Window* w = Find(hwnd);
    if (w == nullptr || out == nullptr) return false;
    out->hwnd = hwnd;
    out->kind = w->kind;
    out->parent = w->parent;
    out->owner = w->owner;
    out->id = w->id;
    out->rect = w->rect;
    out->visible = w->visible;
    out->minimized = w->minimized;
    out->pressed = w->pressed;
    out->text = w->text.c_str();
    out->caption = w->caption.c_str();
    out->font = w->font.c_str();
    out->class_name = w->class_name.c_str();
    return true;
}

size_t TopLevels(HWND* out, size_t max) { return CopyOut(S().toplevels, out, max); }

size_t Children(HWND hwnd, HWND* out, size_t max) {
    Window* w = Find(hwnd);
    return w == nullptr ? 0 : CopyOut(w->children, out, max);
}

RECTL ScreenRect(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr) return RECTL{};
    POINTL origin = ScreenOrigin(hwnd);
    // A 30 by 10 window whose origin is (110, 70) gives {110, 70, 140, 80}.
    return RECTL{origin.x, origin.y, origin.x + Width(w->rect), origin.y + Height(w->rect)};
}

HWND DeepestAt(HWND toplevel, POINTL pt) { return DeepestFrom(toplevel, pt); }

HWND SystemPulldown(HWND frame) {
    Window* sysmenu = Find(ChildWithId(frame, FID_SYSMENU));
    if (sysmenu == nullptr) return 0;
    for (const MenuItem& item : sysmenu->items)
        if (item.submenu != 0) return item.submenu;
    return 0;
}

size_t MenuItems(HWND menu, MenuItemView* out, size_t max) {
    Window* w = Find(menu);
    if (w == nullptr) return 0;
    if (out == nullptr) return w->items.size();
    size_t n = std::min(w->items.size(), max);
    for (size_t i = 0; i < n; ++i) {
        const MenuItem& item = w->items[i];
        out[i] = MenuItemView{item.id, item.style, item.text.c_str()};
    }
    return n;
}

HWND Capture() { return S().capture; }
HWND Focus() { return S().focus; }

HWND ActiveMessageBox() {
    const auto& boxes = S().boxes;
    // Boxes are listed in the order they opened, so the search runs from the newest. A dismissed
    // box stays listed until its loop unwinds: with A and B open and B dismissed, the answer is A.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        Window* box = Find(*it);
        if (box != nullptr && !box->dismissed) return *it;
    }
    return 0;
}

HWND FrameOfClient(HWND client) {
    Window* w = Find(client);
    // MakeWindowOf gives Kind::Client only to a direct child of a frame, so the parent is the
    // answer without a climb.
    return w != nullptr && w->kind == Kind::Client ? w->parent : 0;
}

HWND FrameAround(HWND hwnd) {
    for (Window* w = Find(hwnd); w != nullptr; w = Find(w->parent))
        if (w->kind == Kind::Frame) return w->hwnd;
    return 0;
}

HWND ClientOfFrame(HWND frame) {
    Window* w = Find(frame);
    return w != nullptr && w->kind == Kind::Frame ? ChildWithId(frame, FID_CLIENT) : 0;
}

bool ViewPointer(HPOINTER ptr, PointerView* out) {
    const auto& pointers = S().pointers;
    auto it = pointers.find(ptr);
    if (it == pointers.end() || out == nullptr) return false;
    out->kind = it->second.kind;
    out->resource_id = it->second.resource_id;
    // Null for the arrow, and for a resource whose picture could not be loaded.
    out->image = it->second.image.get();
    return true;
}

HPOINTER CurrentPointer() { return S().pointer; }

}  // namespace kf::core
