// grab_holder - another client that holds the pointer: grabs it on the root, says
// "grabbed" on standard output, and keeps the grab until it is ended.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return 1;
    if (XGrabPointer(dpy, DefaultRootWindow(dpy), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                     CurrentTime) != GrabSuccess)
        return 1;
    XSync(dpy, False);
    std::printf("grabbed\n");
    std::fflush(stdout);
    for (;;) pause();
}
