// menu.cpp - menu windows: the system menu of a frame (one item, whose pull-down holds
// the system's items), the MM_ messages that read and change items, and what choosing
// an item does.
#include <algorithm>

#include "platform/core/core.h"

namespace kf::core {

namespace {

struct SystemItem {
    USHORT id;
    const char* text;
};
// The system's own items of the pull-down, from the top.
constexpr SystemItem kSystemItems[] = {
    // id          text
    {SC_RESTORE, "~Restore"}, {SC_MOVE, "~Move"}, {SC_SIZE, "~Size"}, {SC_MINIMIZE, "Mi~nimize"}, {SC_CLOSE, "~Close"},
};

bool IsSystemItem(USHORT id) {
    return std::any_of(std::begin(kSystemItems), std::end(kSystemItems),
                       [id](const SystemItem& item) { return item.id == id; });
}

// The item with id in menu, or in its pull-downs too when deep.
const MenuItem* FindItem(HWND menu, USHORT id, bool deep, SHORT* position) {
    Window* w = Find(menu);
    if (w == nullptr) return nullptr;
    for (size_t i = 0; i < w->items.size(); ++i) {
        const MenuItem& item = w->items[i];
        if (item.id == id && !(item.style & MIS_SEPARATOR)) {
            if (position != nullptr) *position = static_cast<SHORT>(i);
            return &item;
        }
        if (deep && item.submenu != 0 && item.submenu != menu) {
            if (const MenuItem* inner = FindItem(item.submenu, id, deep, position)) return inner;
        }
    }
    return nullptr;
}

MRESULT ItemIdFromPosition(const Window& menu, MPARAM mp1) {
    auto position = static_cast<SHORT>(SHORT1FROMMP(mp1));
    if (position < 0 || static_cast<size_t>(position) >= menu.items.size()) return static_cast<USHORT>(MIT_ERROR);
    return menu.items[position].id;
}

MRESULT QueryItem(HWND menu, MPARAM mp1, MPARAM mp2) {
    auto* out = static_cast<MENUITEM*>(PVOIDFROMMP(mp2));
    SHORT position = 0;
    const MenuItem* item = FindItem(menu, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &position);
    if (item == nullptr || out == nullptr) return FALSE;
    out->iPosition = position;
    out->afStyle = item->style;
    out->afAttribute = item->attribute;
    out->id = item->id;
    out->hwndSubMenu = item->submenu;
    out->hItem = item->handle;
    return TRUE;
}

// Position 0 puts the item at the top, MIT_END (or any position past the last item)
// at the end.  Answers the position where it went.
MRESULT InsertItem(HWND hwnd, Window& menu, MPARAM mp1, MPARAM mp2) {
    const auto* in = static_cast<const MENUITEM*>(PVOIDFROMMP(mp1));
    if (in == nullptr) return static_cast<USHORT>(MIT_ERROR);
    MenuItem item;
    item.id = in->id;
    item.style = in->afStyle;
    item.attribute = in->afAttribute;
    item.submenu = in->hwndSubMenu;
    item.handle = in->hItem;
    const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
    if (!(item.style & MIS_SEPARATOR) && text != nullptr) item.text = text;
    size_t at = in->iPosition < 0 ? menu.items.size() : std::min<size_t>(in->iPosition, menu.items.size());
    menu.items.insert(menu.items.begin() + static_cast<std::ptrdiff_t>(at), item);
    Changed(hwnd);
    return static_cast<USHORT>(at);
}

MRESULT DeleteItem(HWND hwnd, Window& menu, MPARAM mp1) {
    USHORT id = SHORT1FROMMP(mp1);
    auto& items = menu.items;
    std::erase_if(items, [id](const MenuItem& item) { return item.id == id && !(item.style & MIS_SEPARATOR); });
    Changed(hwnd);
    return static_cast<USHORT>(items.size());
}

}  // namespace

MRESULT MenuProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    Window* menu = Find(hwnd);
    if (menu == nullptr) return 0;
    switch (msg) {
    case MM_ITEMIDFROMPOSITION: return ItemIdFromPosition(*menu, mp1);
    case MM_QUERYITEM: return QueryItem(hwnd, mp1, mp2);
    case MM_INSERTITEM: return InsertItem(hwnd, *menu, mp1, mp2);
    case MM_DELETEITEM: return DeleteItem(hwnd, *menu, mp1);
    case MM_QUERYITEMCOUNT: return static_cast<USHORT>(menu->items.size());
    default: return DefaultProc(hwnd, msg, mp1, mp2);
    }
}

// The system menu is a menu window with one item, SC_SYSMENU, that carries the
// pull-down; the pull-down is a hidden child of it that displays show their own way.
HWND MakeSystemMenu(HWND frame, const RECTL& rect) {
    HWND sysmenu = CreateWindowOf(Kind::SysMenu, frame, frame, FID_SYSMENU, WS_VISIBLE, rect, "", MenuProc, "");
    HWND pulldown = CreateWindowOf(Kind::Menu, sysmenu, sysmenu, 0, 0, RECTL{}, "", MenuProc, "");
    Window* w = Find(pulldown);
    for (const SystemItem& s : kSystemItems) {
        MenuItem item;
        item.id = s.id;
        item.style = MIS_TEXT | MIS_SYSCOMMAND;
        item.text = s.text;
        w->items.push_back(item);
    }
    MenuItem top;
    top.id = SC_SYSMENU;
    top.style = MIS_SUBMENU | MIS_SYSCOMMAND;
    top.submenu = pulldown;
    Find(sysmenu)->items.push_back(top);
    return sysmenu;
}

// A system command (MIS_SYSCOMMAND, or one of the system's items) goes to the frame as
// WM_SYSCOMMAND; any other item as WM_COMMAND, which the frame passes to its client.
bool ChooseMenuItem(HWND frame, USHORT id) {
    HWND sysmenu = ChildWithId(frame, FID_SYSMENU);
    const MenuItem* item = sysmenu != 0 ? FindItem(sysmenu, id, true, nullptr) : nullptr;
    if (item == nullptr || (item->style & MIS_SUBMENU)) return false;
    bool system = (item->style & MIS_SYSCOMMAND) || IsSystemItem(id);
    return Post(frame, system ? WM_SYSCOMMAND : WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(kCmdSrcMenu, TRUE));
}

}  // namespace kf::core
