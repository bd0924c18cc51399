// grab_holder - another client that holds the pointer: grabs it on the root, says
// "grabbed" on standard output, and keeps the grab until it is ended.  Meanwhile it
// says "mapped ID" (the id in decimal, as xdotool prints it) for every top-level
// window of the class Keyflick that is mapped, in the order of the maps: the client
// window that the window manager reparents, which `xdotool search --class` finds.
//
//   grab_holder --try   only tries: status 0 when the pointer was free, 1 when another
//                       client holds it, 2 without a display
//   grab_holder --until-mapped
//                       lets go of the grab as soon as the first window of the class
//                       Keyflick is mapped, says "released", and stays until ended:
//                       the grab ends at a moment of the pad's own start-up, whatever
//                       the speed of the script that waits for it
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

// Windows that vanish while they are looked at are no fault of ours.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

bool IsPads(Display* dpy, Window window) {
    XClassHint hint{};
    if (XGetClassHint(dpy, window, &hint) == 0) return false;
    const bool pads = hint.res_class != nullptr && std::strcmp(hint.res_class, "Keyflick") == 0;
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    return pads;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool only_try = mode == "--try";
    const bool until_mapped = mode == "--until-mapped";
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return 2;
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(dpy);
    // Every top-level window made from now on is watched for its map (selected before
    // the grab: no window made after "grabbed" can be missed).
    if (!only_try) XSelectInput(dpy, root, SubstructureNotifyMask);
    // The connection is closed on every way out: under the leak checker an open one is
    // a leak, which would change the status that the tests read.
    if (XGrabPointer(dpy, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) !=
        GrabSuccess) {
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
    std::set<Window> said;
    bool held = true;
    auto mapped = [&](Window window) {
        if (said.count(window) != 0 || !IsPads(dpy, window)) return;
        said.insert(window);
        std::printf("mapped %lu\n", window);
        if (until_mapped && held) {
            XUngrabPointer(dpy, CurrentTime);
            XSync(dpy, False);
            held = false;
            std::printf("released\n");
        }
        std::fflush(stdout);
    };
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == CreateNotify && ev.xcreatewindow.parent == root) {
            // Its map is watched from here on; one that came before is seen at once.
            const Window window = ev.xcreatewindow.window;
            XSelectInput(dpy, window, StructureNotifyMask);
            XWindowAttributes attributes;
            if (XGetWindowAttributes(dpy, window, &attributes) != 0 && attributes.map_state != IsUnmapped)
                mapped(window);
        } else if (ev.type == MapNotify) {
            mapped(ev.xmap.window);
        }
    }
}
