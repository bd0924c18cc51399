// x11_own_frame.cpp - the frame drawn by the display itself, where no window manager
// decorates it (a dock window: x11_desktop_path.h), as the Wayland display draws its
// own (platform/widgets/frame_face.h), where the core laid it out from Metrics();
// dragging the frame by its strip or border moves it.  Part of the windows
// (x11_windows.h).
#include "platform/x11/x11_windows.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "platform/shared/pad_text.h"
#include "platform/widgets/font_patterns.h"
#include "platform/widgets/frame_face.h"
#include "platform/x11/x11_desktop_path.h"

namespace kf::x11 {

namespace {

constexpr int kMargin = 8;  // the frame's first distance from the work area's top and right edges

// The part of the screen that the desktop leaves to windows (_NET_WORKAREA of the first
// desktop: below GNOME's top bar), or the whole screen.
Box WorkArea(const Connection& c) {
    Box area{0, 0, DisplayWidth(c.dpy, c.screen), DisplayHeight(c.dpy, c.screen)};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom workarea = XInternAtom(c.dpy, "_NET_WORKAREA", False);
    if (XGetWindowProperty(c.dpy, c.root, workarea, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_CARDINAL && format == 32 && count == 4) {
        const long* v = reinterpret_cast<const long*>(data);
        if (v[2] > 0 && v[3] > 0)
            area = Box{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
    }
    if (data != nullptr) XFree(data);
    return area;
}

}  // namespace

bool Windows::DrawsOwnFrame() const { return DesktopKeysInUse() != nullptr; }

// No window manager places a dock: the frame goes to the work area's top-right corner,
// as the Wayland pad does, where the user may drag it from.
void Windows::PlaceOwnFrame(const XWin& w, int width) {
    const Box area = WorkArea(c_);
    const int margin = c_.Px(kMargin);
    XMoveWindow(c_.dpy, w.xid, std::max(area.x, area.x + area.w - width - margin), area.y + margin);
}

void Windows::PaintOwnFrame(const XWin& w) {
    XPainter p(c_, kit_, w.xid);
    widgets::FrameBorder(p, Box{0, 0, c_.Px(w.asked.w), c_.Px(w.asked.h)});
    HWND children[64];
    const size_t n = core::Children(w.hwnd, children, std::size(children));
    const widgets::Font* font = fonts_.Get(kDialogFont);
    const std::string title = Utf8FromPadText(w.title.c_str(), code_page_);
    for (size_t i = n; i-- > 0;) {  // bottom first
        core::WindowView v;
        if (!core::View(children[i], &v) || !v.visible || !OwnFrameShows(v.kind)) continue;
        widgets::FrameControl(p, font, v.kind, GeometryOf(v), title);
    }
}

core::Kind Windows::OwnFrameControlAt(const XWin& w, int x, int y, Box* box) const {
    HWND children[64];
    const size_t n = core::Children(w.hwnd, children, std::size(children));
    for (size_t i = 0; i < n; ++i) {
        core::WindowView v;
        if (!core::View(children[i], &v) || !v.visible || v.kind != core::Kind::SysMenu) continue;
        const Box b = GeometryOf(v);
        if (b.Contains(x, y)) {
            *box = b;
            return v.kind;
        }
    }
    return core::Kind::NotOurs;
}

}  // namespace kf::x11
