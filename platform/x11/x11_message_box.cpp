// x11_message_box.cpp - the dialog of a message box.
#include "platform/x11/x11_message_box.h"

#include <X11/Xutil.h>

#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_pointer.h"
#include "platform/x11/x11_toplevel.h"

namespace kf::x11 {

// The box is laid out before its window exists: measure_ has no window and serves to measure the
// text. box_ is built from it, so measure_ must stay declared before box_.
BoxWindow::BoxWindow(const Connection& c, PaintKit& kit, Fonts& fonts, const std::string& caption,
                     const std::string& text, ::Window transient_for, bool above)
    : c_(c), kit_(kit), measure_(c, kit, None), box_(measure_, fonts.Get(kDialogFont), caption, text, c.width, false) {
    const int width = box_.Width(), height = box_.Height();
    // Centred on the screen; the window manager may place it over its owner instead.
    XSetWindowAttributes attrs{};
    attrs.background_pixel = kit_.PixelOf(Shade::Face);
    // StructureNotifyMask brings the MapNotify and DestroyNotify that Handle relies on;
    // ButtonMotionMask reports motion only while a button is held.
    attrs.event_mask =
        ExposureMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask | KeyPressMask | StructureNotifyMask;
    xid_ = XCreateWindow(c.dpy, c.root, (c.width - width) / 2, (c.height - height) / 2, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                         CWBackPixel | CWEventMask, &attrs);
    // The properties are set before XMapRaised because a window manager reads them when the window
    // asks to be mapped.
    SetClientProperties(c, xid_, true);
    SetTitleProperties(c, xid_, caption);
    SetSizeProperties(c, xid_, width, height, true);
    SetAtomsProperty(c, xid_, c.atoms._NET_WM_WINDOW_TYPE, {c.atoms._NET_WM_WINDOW_TYPE_DIALOG});
    std::vector<Atom> states{c.atoms._NET_WM_STATE_MODAL};
    if (above) states.push_back(c.atoms._NET_WM_STATE_ABOVE);
    SetAtomsProperty(c, xid_, c.atoms._NET_WM_STATE, states);
    XSetTransientForHint(c.dpy, xid_, transient_for != None ? transient_for : c.root);
    XMapRaised(c.dpy, xid_);
}

BoxWindow::~BoxWindow() {
    kit_.Forget(xid_);
    // Once another client has destroyed the window, destroying it again would raise BadWindow.
    if (!gone_) XDestroyWindow(c_.dpy, xid_);
    XFlush(c_.dpy);
}

void BoxWindow::Paint() {
    XPainter painter(c_, kit_, xid_);
    box_.Paint(painter);
}

// Pointer and key events meet here; a repaint that the box asks for is done at once, even if the
// same event dismisses it.
bool BoxWindow::Take(const widgets::Event& ev) {
    const widgets::MessageBox::Outcome out = box_.Handle(ev);
    if (out.repaint) Paint();
    return out.dismissed;
}

bool BoxWindow::Handle(const XEvent& ev) {
    switch (ev.type) {
    case Expose:
        // One exposure can come as several rectangles, count telling how many follow. Paint draws
        // the whole box, so the last one is enough.
        if (ev.xexpose.count == 0) Paint();
        return false;
    case MapNotify: {
        // The box takes the keyboard so that Enter and Esc reach it.
        ErrorTrap trap(c_.dpy);
        // X answers with BadMatch if the window is no longer viewable by the time the request
        // arrives; hence the trap.
        XSetInputFocus(c_.dpy, xid_, RevertToParent, CurrentTime);
        return false;
    }
    case ButtonPress: return Take(widgets::Event::Press(ev.xbutton.x, ev.xbutton.y, PlatformButton(ev.xbutton.button)));
    case ButtonRelease:
        return Take(widgets::Event::Release(ev.xbutton.x, ev.xbutton.y, PlatformButton(ev.xbutton.button)));
    case MotionNotify: return Take(widgets::Event::Motion(ev.xmotion.x, ev.xmotion.y));
    case KeyPress: {
        // Index 0 is the unshifted keysym, so Shift makes no difference to the box.
        KeySym sym = XLookupKeysym(const_cast<XKeyEvent*>(&ev.xkey), 0);
        return Take(widgets::Event::Key(static_cast<uint32_t>(sym)));
    }
    case ClientMessage:
        return ev.xclient.message_type == c_.atoms.WM_PROTOCOLS &&
               static_cast<Atom>(ev.xclient.data.l[0]) == c_.atoms.WM_DELETE_WINDOW;
    case DestroyNotify:  // another client destroyed the box: it is dismissed
        gone_ = ev.xdestroywindow.window == xid_;
        return gone_;
    default: return false;
    }
}

}  // namespace kf::x11
