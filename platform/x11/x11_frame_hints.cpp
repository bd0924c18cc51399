// x11_frame_hints.cpp - what the frame tells the window manager as a top-level window:
// its class, title, process, icon, the close protocol, no maximize, above other
// windows, and no keyboard focus of its own (the pad must leave the focus with the
// window it types into).  Part of the windows (x11_windows.h); the pointer's shape over
// the frame is the pointer's part's (x11_pointer.h).
#include "platform/x11/x11_windows.h"

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "platform/x11/x11_text.h"
#include "platform/x11/x11_toplevel.h"

namespace kf::x11 {
namespace {

// _MOTIF_WM_HINTS: which functions and decorations the window manager offers.
struct MotifHints {
    long flags, functions, decorations, input_mode, status;
};
constexpr long kMwmHintsFunctions = 1L << 0;
constexpr long kMwmHintsDecorations = 1L << 1;
constexpr long kMwmFuncResize = 1L << 1, kMwmFuncMove = 1L << 2, kMwmFuncMinimize = 1L << 3, kMwmFuncClose = 1L << 5;
constexpr long kMwmDecorBorder = 1L << 1, kMwmDecorResizeH = 1L << 2, kMwmDecorTitle = 1L << 3, kMwmDecorMenu = 1L << 4,
               kMwmDecorMinimize = 1L << 5;

}  // namespace

::Window Windows::CreateFrameWindow(const core::WindowView& v) {
    Box g = GeometryOf(v);
    XSetWindowAttributes attrs{};
    attrs.background_pixel = kit_.PixelOf(CLR_WHITE);
    attrs.event_mask = StructureNotifyMask | ExposureMask;
    // A frame drawn by the display is moved by dragging its strip (x11_own_frame.cpp).
    if (DrawsOwnFrame()) attrs.event_mask |= ButtonPressMask | ButtonReleaseMask | Button1MotionMask;
    attrs.bit_gravity = ForgetGravity;
    ::Window xid = XCreateWindow(c_.dpy, c_.root, g.x, g.y, static_cast<unsigned>(std::max(1, g.w)),
                                 static_cast<unsigned>(std::max(1, g.h)), 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWBackPixel | CWEventMask | CWBitGravity, &attrs);
    SetClientProperties(c_, xid, false);
    if (DrawsOwnFrame()) {
        // A dock: a window manager that focuses every managed window clicked (mutter,
        // whatever WM_HINTS asks) never focuses a dock, nor decorates it, and keeps it
        // above the other windows.
        Atom dock = XInternAtom(c_.dpy, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(c_.dpy, xid, c_.atoms._NET_WM_WINDOW_TYPE, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&dock), 1);
    }
    MotifHints motif{kMwmHintsFunctions | kMwmHintsDecorations,
                     kMwmFuncResize | kMwmFuncMove | kMwmFuncMinimize | kMwmFuncClose,
                     kMwmDecorBorder | kMwmDecorResizeH | kMwmDecorTitle | kMwmDecorMenu | kMwmDecorMinimize, 0, 0};
    XChangeProperty(c_.dpy, xid, c_.atoms._MOTIF_WM_HINTS, c_.atoms._MOTIF_WM_HINTS, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&motif), 5);
    if (!icon_.empty())
        XChangeProperty(c_.dpy, xid, c_.atoms._NET_WM_ICON, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(icon_.data()), static_cast<int>(icon_.size()));
    return xid;
}

void Windows::SetTitle(XWin& w, const char* text) {
    w.title = text;
    w.titled = true;
    SetTitleProperties(c_, w.xid, Utf8FromPadText(text, code_page_));
}

void Windows::SetSizeHints(::Window xid, int w, int h) { SetSizeProperties(c_, xid, w, h, false); }

// The width a frame needs for the window manager to show its title whole: the title in
// the pad's dialog font (title bars use a font of about that size) and the window
// manager's own controls.  openbox, for one, draws an icon, iconify, maximize (which it
// keeps for every window that can be resized, whatever _MOTIF_WM_HINTS asks) and close,
// and Debian's build centres the title between the two sides, so the label has the
// frame's width less twice the right-hand side's 52 pixels: 16 pixels in a frame of 120,
// where "Keyflick" shows as "...".  An empty title needs no room.
int Windows::TitleRoom(const std::string& title) {
    constexpr int kTitleBarControls = 112;  // the pad's pixels: 2 x 52, and the label's own margins
    if (title.empty()) return 0;
    XPainter measure(c_, kit_, None);
    return measure.TextWidth(fonts_.Get(kDialogFont), Utf8FromPadText(title.c_str(), code_page_)) +
           c_.Px(kTitleBarControls);
}

// Above other windows (X resource Keyflick.keepAbove, true unless set false): the pad
// hands the focus to its target after every press, the window manager raises the
// target, and a pad that it covered would have to be found again for the next press.
void Windows::SetStates(::Window xid) {
    std::vector<Atom> states;
    if (keep_above_) states.push_back(c_.atoms._NET_WM_STATE_ABOVE);
    SetAtomsProperty(c_, xid, c_.atoms._NET_WM_STATE, states);
}

}  // namespace kf::x11
