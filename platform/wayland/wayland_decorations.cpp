// wayland_decorations.cpp - the frame as the display draws it, since no window manager
// decorates a layer surface: a dark border, the title strip in the highlight colour
// with the title centred, the system-menu control at its left (a bar, as the
// platform's) and the minimize control at its right (a small square at the bottom),
// all where the core laid them out from kFrameMetrics; the client's ground white.
// Part of the windows (wayland_windows.h); what the controls do when clicked is the
// frame controls' (wayland_frame_controls.h).
#include "platform/wayland/wayland_windows.h"

#include "platform/shared/pad_text.h"
#include "platform/widgets/frame_face.h"

namespace kf::wayland {

void Windows::PaintFrame(Top& top) {
    CairoPainter p(top.canvas.Cr(), fonts_);
    widgets::FrameBorder(p, Box{0, 0, top.w, top.h});
    if (top.minimized) p.Fill(Box{0, top.shown_h - 1, top.w, 1}, widgets::RgbOf(Shade::Dark));
    HWND children[64];
    size_t n = core::Children(top.hwnd, children, std::size(children));
    const widgets::Font* font = fonts_.Get(kDialogFont);
    const std::string title = Utf8FromPadText(top.title.c_str(), code_page_);
    for (size_t i = n; i-- > 0;) {  // bottom first
        core::WindowView v;
        if (!core::View(children[i], &v) || !v.visible) continue;
        const Box b = BoxIn(top, children[i]);
        if (v.kind == core::Kind::Client || v.kind == core::Kind::Other) {
            p.Fill(b, widgets::RgbOf(CLR_WHITE));
        } else {
            widgets::FrameControl(p, font, v.kind, b, title);
        }
    }
    top.canvas.Damage();
    ExposeChildren(top.hwnd);
}

// Every window inside the frame that the core paints (the client and what lies in
// it, the push buttons) is drawn again.
void Windows::ExposeChildren(HWND hwnd) {
    HWND children[256];
    size_t n = core::Children(hwnd, children, std::size(children));
    for (size_t i = 0; i < n; ++i) {
        core::WindowView v;
        if (!core::View(children[i], &v) || !v.visible) continue;
        if (v.kind == core::Kind::Client || v.kind == core::Kind::Other || v.kind == core::Kind::Button) {
            Input in;
            in.kind = InputKind::Repaint;
            in.hwnd = children[i];
            queue_.Push(in);
        }
        ExposeChildren(children[i]);
    }
}

}  // namespace kf::wayland
