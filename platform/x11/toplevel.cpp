// toplevel.cpp - the ICCCM and EWMH properties of our top-level windows.
#include "platform/x11/toplevel.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

namespace kf::x11 {

// Window managers read these properties when the window is mapped, so they belong on it before its
// first XMapWindow.
void SetClientProperties(const Connection& c, ::Window xid, bool takes_input) {
    XClassHint class_hint{const_cast<char*>("keyflick"), const_cast<char*>("Keyflick")};
    XWMHints wm_hints{};
    wm_hints.flags = InputHint | StateHint;
    wm_hints.input = takes_input ? True : False;
    wm_hints.initial_state = NormalState;
    // Sets WM_CLIENT_MACHINE too, which gives _NET_WM_PID its meaning.
    XSetWMProperties(c.dpy, xid, nullptr, nullptr, nullptr, 0, nullptr, &wm_hints, &class_hint);
    // Xlib takes format 32 data as an array of long, even where a long has 64 bits; a pid_t passed
    // directly would be read past its end.
    long pid = static_cast<long>(getpid());
    XChangeProperty(c.dpy, xid, c.atoms._NET_WM_PID, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    // With this protocol announced, closing the window arrives as a ClientMessage; without it a
    // window manager may cut the whole X connection.
    Atom protocols[] = {c.atoms.WM_DELETE_WINDOW};
    XSetWMProtocols(c.dpy, xid, protocols, 1);
}

void SetTitleProperties(const Connection& c, ::Window xid, const std::string& utf8) {
    char* list[] = {const_cast<char*>(utf8.c_str())};
    XTextProperty text{};
    // A positive result counts the characters that could not be converted and still fills text;
    // only negative results are errors, and then there is nothing to set or free.
    if (Xutf8TextListToTextProperty(c.dpy, list, 1, XStdICCTextStyle, &text) >= Success) {
        XSetWMName(c.dpy, xid, &text);
        XSetWMIconName(c.dpy, xid, &text);
        XFree(text.value);
    }
    auto bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    auto length = static_cast<int>(utf8.size());
    // The length counts bytes, not characters, and leaves out the terminating zero.
    XChangeProperty(c.dpy, xid, c.atoms._NET_WM_NAME, c.atoms.UTF8_STRING, 8, PropModeReplace, bytes, length);
    XChangeProperty(c.dpy, xid, c.atoms._NET_WM_ICON_NAME, c.atoms.UTF8_STRING, 8, PropModeReplace, bytes, length);
}

// Replaces the whole list; an empty vector leaves the property present with no elements.
void SetAtomsProperty(const Connection& c, ::Window xid, Atom property, const std::vector<Atom>& atoms) {
    XChangeProperty(c.dpy, xid, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

// The hints are replaced as a whole, so a later call with fixed false also drops earlier limits.
// With fixed, 300 by 200 becomes both minimum and maximum, which leaves no room to resize.
void SetSizeProperties(const Connection& c, ::Window xid, int w, int h, bool fixed) {
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) return;
    hints->flags = PSize;
    hints->width = w;
    hints->height = h;
    if (fixed) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = w;
        hints->min_height = hints->max_height = h;
    }
    XSetWMNormalHints(c.dpy, xid, hints);
    XFree(hints);
}

}  // namespace kf::x11
