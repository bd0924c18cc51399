// window_api.cpp - the anchor block and queue, window classes, WinCreateWindow,
// WinDestroyWindow, positions and sizes, texts, ids and presentation parameters.
#include <algorithm>
#include <cstring>

#include "platform/core/core.h"

namespace kf::core {

// Creates, places, names and destroys windows for the program, working on the tree in the shared
// State and telling the display of each step. A new window goes from MakeWindowOf through Restack
// to WM_CREATE and is then invalidated; SetPos changes the rectangle and flags first and only then
// notifies. Invalidation draws a button at once, while other windows wait for the pump to make
// their WM_PAINT. Window procedures run inside these calls and may destroy the window, so handles
// are checked again afterwards.
void Changed(HWND hwnd) {
    if (IsOurs(hwnd)) TheDisplay().WindowChanged(hwnd);
}

// Only clients and other windows of registered classes get the flag that TakePaint looks for. It
// is a flag and not a queued message, so several calls before the next paint lead to one WM_PAINT.
void Invalidate(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr) return;
    if (w->kind == Kind::Button) {
        TheDisplay().DrawButton(hwnd);
        return;
    }
    if (w->kind == Kind::Client || w->kind == Kind::Other) w->invalid = true;
}

void InvalidateTree(HWND hwnd) {
    Invalidate(hwnd);
    Window* w = Find(hwnd);
    if (w == nullptr) return;
    std::vector<HWND> children = w->children;
    for (HWND child : children) InvalidateTree(child);
}

namespace {

// The window must exist, as the result of Find is used unchecked. It is taken out before the place
// is sought: with A, B, C from the top, putting C behind A leaves A, B and then gives A, C, B. A
// behind that is not a sibling puts the window on top.
void Restack(HWND hwnd, HWND behind) {
    Window* w = Find(hwnd);
    Window* up = Find(w->parent);
    auto& siblings = up != nullptr ? up->children : S().toplevels;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    auto at = siblings.begin();
    if (behind == HWND_BOTTOM)
        at = siblings.end();
    else if (behind != HWND_TOP) {
        auto found = std::find(siblings.begin(), siblings.end(), behind);
        at = found == siblings.end() ? siblings.begin() : found + 1;
    }
    siblings.insert(at, hwnd);
}

// The new rectangle.  A top-level frame sized without a move keeps its top-left
// corner, as the title bar stays under the user's hand; every other window keeps its
// bottom-left corner, its origin.
RECTL NewRect(const Window& w, LONG x, LONG y, LONG cx, LONG cy, USHORT fs) {
    RECTL r = w.rect;
    if (fs & SWP_SIZE) {
        cx = std::max<LONG>(cx, 0);
        cy = std::max<LONG>(cy, 0);
        // Y grows upwards, so keeping the top means moving the bottom: a frame from 100 to 300
        // given a height of 150 then runs from 150 to 300.
        bool keep_top = w.parent == HWND_DESKTOP && w.kind == Kind::Frame && !(fs & SWP_MOVE);
        if (keep_top) r.yBottom = r.yTop - cy;
        r.xRight = r.xLeft + cx;
        r.yTop = r.yBottom + cy;
    }
    if (fs & SWP_MOVE) {
        // Measured after the sizing above, so a call with both flags moves the new size to x, y.
        LONG width = Width(r), height = Height(r);
        r = RECTL{x, y, x + width, y + height};
    }
    return r;
}

}  // namespace

bool SetPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, USHORT fs) {
    Window* w = Find(hwnd);
    if (w == nullptr) return false;
    RECTL old = w->rect;
    bool was_showing = IsShowing(hwnd);
    // Where opposite flags come together the later line wins: restore over minimize, and hide over
    // show.
    if (fs & SWP_MINIMIZE) w->minimized = true;
    if (fs & SWP_RESTORE) w->minimized = false;
    w->rect = NewRect(*w, x, y, cx, cy, fs);
    if (fs & SWP_ZORDER) Restack(hwnd, behind);
    if (fs & SWP_SHOW) w->visible = true;
    if (fs & SWP_HIDE) w->visible = false;
    bool sized = Width(old) != Width(w->rect) || Height(old) != Height(w->rect);
    // Copied because the layout and WM_SIZE below can run program code that destroys the window,
    // and w would then dangle.
    Kind kind = w->kind;
    RECTL now = w->rect;
    Changed(hwnd);
    if (sized && kind == Kind::Frame) LayOutFrame(hwnd);
    if (sized && (kind == Kind::Client || kind == Kind::Other)) {
        Send(hwnd, WM_SIZE, MPFROM2SHORT(static_cast<USHORT>(Width(old)), static_cast<USHORT>(Height(old))),
             MPFROM2SHORT(static_cast<USHORT>(Width(now)), static_cast<USHORT>(Height(now))));
    }
    if (!IsOurs(hwnd)) return true;
    // A window that has just appeared or changed size needs its whole tree painted; after a mere
    // move only a button is drawn again.
    if (IsShowing(hwnd) && (!was_showing || sized))
        InvalidateTree(hwnd);
    else if (IsShowing(hwnd) && kind == Kind::Button)
        Invalidate(hwnd);
    return true;
}

}  // namespace kf::core

using namespace kf::core;

namespace {

constexpr uintptr_t kSystemClassMark = 0xFFFF0000u;

// Tests the pointer's value and never reads through it: 0xFFFF0012 with its low 16 bits cleared
// equals the mark, while a pointer to a real name is expected not to.
bool IsSystemClass(PCSZ cls) { return (reinterpret_cast<uintptr_t>(cls) & ~uintptr_t{0xFFFF}) == kSystemClassMark; }

}  // namespace

HAB WinInitialize(USHORT) {
    Reset();
    return NewHandle();
}

// Ends the run: whatever windows are left go, and the next WinInitialize starts clean.
BOOL WinTerminate(HAB) {
    // A copy, as each destroyed window leaves the top-level list.
    std::vector<HWND> tops = S().toplevels;
    for (HWND top : tops) DestroyWindowTree(top);
    Reset();
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB, SHORT) { return NewHandle(); }

BOOL WinDestroyMsgQueue(HMQ) {
    // There is one queue for the whole program, so the handle is not looked at.
    S().queue.clear();
    return TRUE;
}

BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, USHORT) {
    if (pszClassName == nullptr || IsSystemClass(pszClassName) || pfnWndProc == nullptr) return FALSE;
    // Registering a name again replaces its entry, but windows already made keep the procedure
    // copied into them.
    S().classes[pszClassName] = WindowClass{pfnWndProc, flStyle};
    return TRUE;
}

namespace {

// The window a class name stands for: a push button, a window of a registered class
// (a frame's client when it has the client's id in a frame), or none.
HWND MakeWindowOf(HWND parent, PCSZ cls, PCSZ text, ULONG style, const RECTL& rect, HWND owner, USHORT id) {
    if (cls == WC_BUTTON) return CreateWindowOf(Kind::Button, parent, owner, id, style, rect, text, ButtonProc, "");
    // Must come before the lookup, which reads cls as a string; a system class value points to no
    // text.
    if (IsSystemClass(cls)) return 0;
    auto& classes = S().classes;
    auto found = classes.find(cls);
    if (found == classes.end()) return 0;
    Window* up = Find(parent);
    Kind kind = up != nullptr && up->kind == Kind::Frame && id == FID_CLIENT ? Kind::Client : Kind::Other;
    return CreateWindowOf(kind, parent, owner, id, style, rect, text, found->second.proc, found->first);
}

}  // namespace

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, SHORT x, SHORT y, SHORT cx, SHORT cy,
                     HWND hwndOwner, HWND hwndInsertBehind, USHORT id, void* pCtlData, void* pPresParams) {
    if (pszClass == nullptr) return 0;
    RECTL rect{x, y, x + std::max<SHORT>(cx, 0), y + std::max<SHORT>(cy, 0)};
    HWND hwnd = MakeWindowOf(hwndParent, pszClass, pszName, flStyle, rect, hwndOwner, id);
    if (hwnd == 0) return 0;
    // CreateWindowOf has already put the window on top, so only another place needs work.
    if (hwndInsertBehind != HWND_TOP && hwndInsertBehind != 0) Restack(hwnd, hwndInsertBehind);
    // A window whose WM_CREATE answers non-zero refuses to be made.
    if (Send(hwnd, WM_CREATE, MPFROMP(pCtlData), MPFROMP(pPresParams)) != 0) {
        DestroyWindowTree(hwnd);
        return 0;
    }
    if (IsShowing(hwnd)) Invalidate(hwnd);
    // The WM_CREATE procedure may have destroyed the window and still answered zero.
    return IsOurs(hwnd) ? hwnd : 0;
}

BOOL WinDestroyWindow(HWND hwnd) {
    if (!IsOurs(hwnd)) return FALSE;
    DestroyWindowTree(hwnd);
    return TRUE;
}

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs) {
    return SetPos(hwnd, hwndInsertBehind, x, y, cx, cy, fs) ? TRUE : FALSE;
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* prcl) {
    if (prcl == nullptr) return FALSE;
    if (hwnd == HWND_DESKTOP) {
        kf::Display& display = kf::TheDisplay();
        *prcl = RECTL{0, 0, display.ScreenWidth(), display.ScreenHeight()};
        return TRUE;
    }
    Window* w = Find(hwnd);
    if (w == nullptr) return FALSE;
    *prcl = RECTL{0, 0, Width(w->rect), Height(w->rect)};
    return TRUE;
}

// A frame's text is its title, so the title bar shows it too.
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
    Window* w = Find(hwnd);
    if (w == nullptr) return FALSE;
    w->text = pszText != nullptr ? pszText : "";
    // Text and kind are taken now so that w is not needed after the display calls.
    std::string text = w->text;
    bool frame = w->kind == Kind::Frame;
    Changed(hwnd);
    Invalidate(hwnd);
    if (frame) {
        if (Window* bar = Find(ChildWithId(hwnd, FID_TITLEBAR))) {
            bar->text = text;
            Changed(bar->hwnd);
            Invalidate(bar->hwnd);
        }
    }
    return TRUE;
}

SHORT WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, char* pchBuffer) {
    Window* w = Find(hwnd);
    if (w == nullptr || pchBuffer == nullptr || cchBufferMax <= 0) return 0;
    // The buffer size counts the terminator: a size of 10 and a text of 12 characters copy 9.
    size_t n = std::min(w->text.size(), static_cast<size_t>(cchBufferMax - 1));
    std::memcpy(pchBuffer, w->text.data(), n);
    pchBuffer[n] = '\0';
    return static_cast<SHORT>(n);
}

HWND WinWindowFromID(HWND hwndParent, USHORT id) { return ChildWithId(hwndParent, id); }

// Only the font is kept; it is what the displays draw labels with.
BOOL WinSetPresParam(HWND hwnd, ULONG idAttrType, ULONG cbAttrValue, const void* pAttrValue) {
    Window* w = Find(hwnd);
    if (w == nullptr || pAttrValue == nullptr || idAttrType != PP_FONTNAMESIZE) return FALSE;
    const char* value = static_cast<const char*>(pAttrValue);
    // Stops at a terminator or after cbAttrValue bytes, so the value need not be terminated.
    w->font.assign(value, strnlen(value, cbAttrValue));
    Changed(hwnd);
    Invalidate(hwnd);
    return TRUE;
}
