// grab_holder - another client that holds the pointer: grabs it on the root, says
// "grabbed" on standard output, and keeps the grab until it is ended.
//
//   grab_holder --try   only tries: status 0 when the pointer was free, 1 when another
//                       client holds it, 2 without a display
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    bool only_try = argc > 1 && std::string(argv[1]) == "--try";
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return 2;
    // The connection is closed on every way out: under the leak checker an open one is
    // a leak, which would change the status that the tests read.
    if (XGrabPointer(dpy, DefaultRootWindow(dpy), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                     CurrentTime) != GrabSuccess) {
        XCloseDisplay(dpy);
        return 1;
    }
    XSync(dpy, False);
    if (only_try) {
        XCloseDisplay(dpy);
        return 0;
    }
    std::printf("grabbed\n");
    std::fflush(stdout);
    for (;;) pause();
}
