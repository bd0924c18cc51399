// x11_toplevel.cpp - the ICCCM and EWMH properties of our top-level windows.
#include "platform/x11/x11_toplevel.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

namespace kf::x11 {

void SetClientProperties(const Connection& c, ::Window xid, bool takes_input) {
    XClassHint class_hint{const_cast<char*>("keyflick"), const_cast<char*>("Keyflick")};
    XWMHints wm_hints{};
    wm_hints.flags = InputHint | StateHint;
    // Goes into WM_HINTS as the input field; with False the window asks the manager not to give it
    // the keyboard focus.
    wm_hints.input = takes_input ? True : False;
    wm_hints.initial_state = NormalState;
    // Sets WM_CLIENT_MACHINE too, which gives _NET_WM_PID its meaning.
    XSetWMProperties(c.dpy, xid, nullptr, nullptr, nullptr, 0, nullptr, &wm_hints, &class_hint);
    // Held in a long because Xlib reads format-32 data as an array of long, even where a long has
    // 64 bits.
    long pid = static_cast<long>(getpid());
    XChangeProperty(c.dpy, xid, c.atoms._NET_WM_PID, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    // With this protocol announced, a close arrives as a ClientMessage, which
    // Windows::OnClientMessage turns into a CloseRequest.
    Atom protocols[] = {c.atoms.WM_DELETE_WINDOW};
    XSetWMProtocols(c.dpy, xid, protocols, 1);
}

namespace {

// WM_NAME as ICCCM's STRING (ISO 8859-1) when the title fits it, else as UTF8_STRING,
// which window managers read as well.  (Xlib's own conversion would load its locale
// database, a good part of the pad's memory, for one title.)
void SetLegacyTitle(const Connection& c, ::Window xid, Atom property, const std::string& utf8) {
    std::string latin1;
    bool fits = true;
    for (size_t i = 0; i < utf8.size() && fits; ++i) {
        auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            // ASCII bytes are the same in both encodings.
            latin1 += static_cast<char>(b);
        } else if ((b == 0xC2 || b == 0xC3) && i + 1 < utf8.size()) {
            // C2 and C3 are the lead bytes of U+0080 to U+00FF. For C3 A9, 03 shifted left by six
            // gives C0, and the low six bits of A9 add 29, which makes E9.
            latin1 += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            // One character beyond Latin-1, such as E2 82 AC, or a lead byte at the very end stops
            // the loop; the partial latin1 is then dropped and the whole title goes out as UTF-8.
            fits = false;
        }
    }
    const std::string& value = fits ? latin1 : utf8;
    XChangeProperty(c.dpy, xid, property, fits ? XA_STRING : c.atoms.UTF8_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
}

}  // namespace

void SetTitleProperties(const Connection& c, ::Window xid, const std::string& utf8) {
    SetLegacyTitle(c, xid, XA_WM_NAME, utf8);
    SetLegacyTitle(c, xid, XA_WM_ICON_NAME, utf8);
    auto bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    auto length = static_cast<int>(utf8.size());
    XChangeProperty(c.dpy, xid, c.atoms._NET_WM_NAME, c.atoms.UTF8_STRING, 8, PropModeReplace, bytes, length);
    XChangeProperty(c.dpy, xid, c.atoms._NET_WM_ICON_NAME, c.atoms.UTF8_STRING, 8, PropModeReplace, bytes, length);
}

void SetAtomsProperty(const Connection& c, ::Window xid, Atom property, const std::vector<Atom>& atoms) {
    // Atom is an unsigned long, so the vector already has the layout that Xlib expects for format
    // 32.
    XChangeProperty(c.dpy, xid, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

void SetSizeProperties(const Connection& c, ::Window xid, int w, int h, bool fixed) {
    XSizeHints* hints = XAllocSizeHints();
    // Without memory for the hints the window keeps those it had.
    if (hints == nullptr) return;
    hints->flags = PSize;
    hints->width = w;
    hints->height = h;
    if (fixed) {
        // Equal minimum and maximum leave the window manager no other size to offer the user.
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = w;
        hints->min_height = hints->max_height = h;
    }
    XSetWMNormalHints(c.dpy, xid, hints);
    XFree(hints);
}

}  // namespace kf::x11
