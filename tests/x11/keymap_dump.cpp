// keymap_dump - prints the server's keyboard mapping, one line a keycode, as
// `xmodmap -pke` does ("keycode 38 = a A ..."), so that a test can tell whether a
// client left a keycode changed.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return 1;
    int min_code = 0, max_code = 0, per = 0;
    XDisplayKeycodes(dpy, &min_code, &max_code);
    KeySym* syms = XGetKeyboardMapping(dpy, static_cast<KeyCode>(min_code), max_code - min_code + 1, &per);
    if (syms == nullptr) return 1;
    for (int code = min_code; code <= max_code; ++code) {
        std::printf("keycode %d =", code);
        for (int level = 0; level < per; ++level) std::printf(" 0x%lx", syms[(code - min_code) * per + level]);
        std::printf("\n");
    }
    XFree(syms);
    XCloseDisplay(dpy);
    return 0;
}
