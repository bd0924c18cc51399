// x11_menu.cpp - the pull-down of the system menu as an X popup.
#include "platform/x11/x11_menu.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "platform/x11/x11_errors.h"

namespace kf::x11 {

bool MenuPopup::Show(const Box& place) {
    Hide();
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.save_under = True;
    attrs.background_pixel = kit_.PixelOf(Shade::Face);
    attrs.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
    xid_ = XCreateWindow(c_.dpy, c_.root, place.x, place.y, static_cast<unsigned>(place.w),
                         static_cast<unsigned>(place.h), 0, CopyFromParent, InputOutput, CopyFromParent,
                         CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWEventMask, &attrs);
    SetWindowType(xid_);
    XClassHint class_hint{const_cast<char*>("keyflick"), const_cast<char*>("Keyflick")};
    XSetClassHint(c_.dpy, xid_, &class_hint);
    XMapRaised(c_.dpy, xid_);
    unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    // The window must be viewable before it can be grabbed for.
    XSync(c_.dpy, False);
    if (XGrabPointer(c_.dpy, xid_, True, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) != GrabSuccess) {
        Hide();
        return false;
    }
    XGrabKeyboard(c_.dpy, xid_, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    // The focus too, so that the keys reach the menu by either road; it goes back to
    // where it was when the menu closes.
    int revert = RevertToParent;
    XGetInputFocus(c_.dpy, &focus_before_, &revert);
    XSetInputFocus(c_.dpy, xid_, RevertToParent, CurrentTime);
    return true;
}

void MenuPopup::SetWindowType(::Window xid) {
    Atom type = c_.atoms._NET_WM_WINDOW_TYPE_POPUP_MENU;
    XChangeProperty(c_.dpy, xid, c_.atoms._NET_WM_WINDOW_TYPE, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
}

void MenuPopup::Hide() {
    if (xid_ == None) return;
    XUngrabPointer(c_.dpy, CurrentTime);
    XUngrabKeyboard(c_.dpy, CurrentTime);
    if (focus_before_ != None) {
        ErrorTrap trap(c_.dpy);  // the window that had it may have gone meanwhile
        XSetInputFocus(c_.dpy, focus_before_, RevertToParent, CurrentTime);
    }
    focus_before_ = None;
    kit_.Forget(xid_);
    XDestroyWindow(c_.dpy, xid_);
    XFlush(c_.dpy);
    xid_ = None;
}

void MenuPopup::Paint(const widgets::PullDown& widget) {
    if (xid_ == None) return;
    XPainter painter(c_, kit_, xid_);
    widget.Paint(painter);
}

}  // namespace kf::x11
