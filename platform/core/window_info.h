// window_info.h - what the core tells a display about our windows, menus and pointers.
//
// Read-only views, valid until the next call into the core.  Displays use them to
// draw, to name windows in the trace, and to carry out the simulated user's actions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pm.h"

namespace kf {
struct BitmapImage;  // resources/bitmap_array.h
}

namespace kf::core {

// Our handles have the top bit set: an X window id has its top three bits clear, a
// Wayland display numbers other clients' toplevels from 1, and the simulated display
// its foreign windows from small values.  So a handle with the bit is ours or nothing,
// and one without it may name another application's window (the display knows which).
constexpr LHANDLE kOwnHandleBit = 0x80000000u;
constexpr bool IsOwnHandle(LHANDLE h) { return (h & kOwnHandleBit) != 0; }
// Neither the null handle, the desktop, the ordering handles (HWND_TOP, HWND_BOTTOM)
// nor ours.
constexpr bool MayBeForeign(HWND h) { return h > HWND_BOTTOM && !IsOwnHandle(h); }

enum class Kind : uint8_t {
    NotOurs,     // not a window of ours
    Frame,       // a standard frame window
    TitleBar,    // FID_TITLEBAR of a frame
    SysMenu,     // FID_SYSMENU of a frame (a menu window; its pull-down is a Menu)
    MinMax,      // FID_MINMAX of a frame
    Client,      // FID_CLIENT of a frame (a window of a registered class)
    Button,      // WC_BUTTON
    Menu,        // a pull-down menu window
    MessageBox,  // a box of WinMessageBox
    Other,       // a window of a registered class that is not a frame's client
};

struct WindowView {
    HWND hwnd = 0;
    Kind kind = Kind::NotOurs;
    HWND parent = 0;  // HWND_DESKTOP for a top-level window
    HWND owner = 0;
    USHORT id = 0;
    RECTL rect{};  // in the parent's coordinates
    bool visible = false;
    bool minimized = false;       // a frame minimized by the user (SWP_MINIMIZE); not seen
    bool pressed = false;         // a push button held down by mouse button 1
    const char* text = "";        // window text: title, label, box text
    const char* caption = "";     // message boxes: the caption
    const char* font = "";        // PP_FONTNAMESIZE value, "" when none was set
    const char* class_name = "";  // registered class name, "" for system classes
};

// Views of one window; false when hwnd is not one of ours.
bool View(HWND hwnd, WindowView* out);
// Our top-level windows, topmost first (frames and message boxes).  These lists store
// at most max handles and answer how many they stored; with out null, how many there are.
size_t TopLevels(HWND* out, size_t max);
// Children of hwnd, topmost first.
size_t Children(HWND hwnd, HWND* out, size_t max);
// The window's rectangle in screen coordinates.
RECTL ScreenRect(HWND hwnd);
// The deepest visible window of ours at a screen point, starting from top-level hwnd.
HWND DeepestAt(HWND toplevel, POINTL pt);

// ---- menus ----
struct MenuItemView {
    USHORT id = 0;
    USHORT style = 0;       // MIS_TEXT, MIS_SEPARATOR, MIS_SYSCOMMAND ...
    const char* text = "";  // with its '~' mnemonic mark
};
// The system menu's pull-down of a frame, 0 when it has none.
HWND SystemPulldown(HWND frame);
size_t MenuItems(HWND menu, MenuItemView* out, size_t max);  // from the top

// ---- state ----
HWND Capture();
HWND Focus();
HWND ActiveMessageBox();  // the innermost message box that is up, 0 when none
HWND FrameOfClient(HWND client);
HWND FrameAround(HWND hwnd);  // the frame a window lies in (a frame: itself), 0 for none
HWND ClientOfFrame(HWND frame);

// ---- pointers ----
enum class PointerKind : uint8_t { Unset, Arrow, Resource, Other };
struct PointerView {
    PointerKind kind = PointerKind::Unset;
    USHORT resource_id = 0;                  // for Resource: its id (200)
    const kf::BitmapImage* image = nullptr;  // for Resource: the picture
};
bool ViewPointer(HPOINTER ptr, PointerView* out);
HPOINTER CurrentPointer();

}  // namespace kf::core
