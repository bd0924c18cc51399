// keymap_dump - prints the server's whole keyboard map (tests/support/keymap_text.h):
// key types, and for every keycode its keysyms, actions and modifier maps; then the
// core modifier and keyboard mappings; so that a test can tell whether a client left
// anything of it changed.
#include "tests/support/keymap_text.h"

#include <cstdio>

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return 1;
    std::fputs(kf::test::WholeKeymapText(dpy).c_str(), stdout);
    XCloseDisplay(dpy);
    return 0;
}
