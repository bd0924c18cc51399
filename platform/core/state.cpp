// state.cpp - the core's one State, its handles and the window tree.
#include <algorithm>

#include "platform/core/core.h"

namespace kf::core {

// Keeps the single State that the pump, painting and window calls share, and the window tree
// inside it. The map from handle to Window owns the windows; parent, child and top-level links are
// plain handles, followed with Find, which answers null once a window is gone. CreateWindowOf
// enters a window in the map and in its sibling list before the display hears of it, and
// DestroyWindowTree undoes both after the children have gone.
State& S() {
    static State state;
    return state;
}

// Frees the windows without WM_DESTROY or a word to the display, so WinTerminate destroys the
// trees first.
void Reset() { S() = State{}; }

LHANDLE NewHandle() {
    State& s = S();
    LHANDLE h = kOwnHandleBit | s.next_serial;
    // Bit 31 marks our handles, so the serial keeps to the low 31 bits: after 0x7FFFFFFF it wraps
    // to 0, which the next line turns into 1.
    s.next_serial = (s.next_serial + 1) & ~kOwnHandleBit;
    if (s.next_serial == 0) s.next_serial = 1;
    return h;
}

Window* Find(HWND hwnd) {
    auto& windows = S().windows;
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second.get();
}

bool IsOurs(HWND hwnd) { return Find(hwnd) != nullptr; }

LONG Width(const RECTL& r) { return r.xRight - r.xLeft; }
LONG Height(const RECTL& r) { return r.yTop - r.yBottom; }

HWND CreateWindowOf(Kind kind, HWND parent, HWND owner, USHORT id, ULONG style, const RECTL& rect, const char* text,
                    PFNWP proc, const std::string& class_name) {
    Window* up = parent == HWND_DESKTOP ? nullptr : Find(parent);
    if (parent != HWND_DESKTOP && up == nullptr) return 0;
    auto window = std::make_unique<Window>();
    Window& w = *window;
    w.hwnd = NewHandle();
    w.kind = kind;
    w.parent = parent;
    w.owner = owner;
    w.id = id;
    w.style = style;
    w.rect = rect;
    w.visible = (style & WS_VISIBLE) != 0;
    w.proc = proc;
    w.text = text != nullptr ? text : "";
    w.class_name = class_name;
    HWND hwnd = w.hwnd;
    S().windows.emplace(hwnd, std::move(window));
    auto& siblings = up != nullptr ? up->children : S().toplevels;
    // The front of the list is topmost, so a new window starts above its siblings.
    siblings.insert(siblings.begin(), hwnd);
    TheDisplay().WindowCreated(hwnd);
    return hwnd;
}

void DestroyWindowTree(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr || w->destroying) return;
    // Stops a second pass when the WM_DESTROY procedure destroys this window again.
    w->destroying = true;
    // WM_DESTROY reaches a window before its children, as each still exists then.
    Send(hwnd, WM_DESTROY, 0, 0);
    w = Find(hwnd);
    if (w == nullptr) return;
    // A copy, as each child erases itself from w->children.
    std::vector<HWND> children = w->children;
    for (HWND child : children) DestroyWindowTree(child);
    w = Find(hwnd);
    if (w == nullptr) return;
    State& s = S();
    Window* up = Find(w->parent);
    auto& siblings = up != nullptr ? up->children : s.toplevels;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    if (s.capture == hwnd) SetCaptureTo(0);
    if (s.focus == hwnd) s.focus = 0;
    s.boxes.erase(std::remove(s.boxes.begin(), s.boxes.end(), hwnd), s.boxes.end());
    // Messages still queued for the window would reach a handle that names nothing.
    std::erase_if(s.queue, [hwnd](const QMSG& q) { return q.hwnd == hwnd; });
    std::erase_if(s.spaces, [hwnd](const auto& entry) { return entry.second.hwnd == hwnd; });
    for (auto& entry : s.last_press)
        if (entry.hwnd == hwnd) entry = LastPress{};
    TheDisplay().WindowDestroyed(hwnd);
    // Last, so that the display can still look the window up in WindowDestroyed.
    s.windows.erase(hwnd);
}

HWND TopLevelOf(HWND hwnd) {
    Window* w = Find(hwnd);
    while (w != nullptr && w->parent != HWND_DESKTOP) {
        Window* up = Find(w->parent);
        if (up == nullptr) break;
        w = up;
    }
    return w == nullptr ? 0 : w->hwnd;
}

// Sums the offsets up the parents: a child at (10, 20) in a frame at (100, 50) starts at (110,
// 70).
POINTL ScreenOrigin(HWND hwnd) {
    POINTL origin{0, 0};
    for (Window* w = Find(hwnd); w != nullptr; w = Find(w->parent)) {
        origin.x += w->rect.xLeft;
        origin.y += w->rect.yBottom;
        if (w->parent == HWND_DESKTOP) break;
    }
    return origin;
}

bool IsShowing(HWND hwnd) {
    for (Window* w = Find(hwnd); w != nullptr; w = Find(w->parent)) {
        if (!w->visible || w->minimized) return false;
        if (w->parent == HWND_DESKTOP) return true;
    }
    return false;
}

HWND ChildWithId(HWND parent, USHORT id) {
    Window* up = Find(parent);
    if (up == nullptr) return 0;
    for (HWND child : up->children) {
        Window* w = Find(child);
        if (w != nullptr && w->id == id) return child;
    }
    return 0;
}

}  // namespace kf::core
