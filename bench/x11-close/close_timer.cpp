// close_timer - ends a running pad through its window, as a user or another program
// does, and times it: from the request to the window being gone from the screen, and
// to the process having ended.
//
//   close_timer destroy|request PID WINDOW     prints "GONE_MS END_MS"
//
// destroy: the window is destroyed (what `xdotool windowclose` does); request: it is
// asked to close with WM_DELETE_WINDOW (a window manager's close button).  GONE_MS runs
// to the window's unmapping or destruction, END_MS to the end of process PID (any
// process: it is watched through a pidfd, not waited for).  Exit status 2 when either
// has not come within 10 seconds.
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void AskToClose(Display* dpy, Window window) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, window, False, NoEventMask, &ev);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "destroy") != 0 && std::strcmp(argv[1], "request") != 0)) {
        std::fprintf(stderr, "usage: close_timer destroy|request PID WINDOW\n");
        return 2;
    }
    const bool destroy = std::strcmp(argv[1], "destroy") == 0;
    const pid_t pid = static_cast<pid_t>(std::strtol(argv[2], nullptr, 10));
    const Window window = std::strtoul(argv[3], nullptr, 0);
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return 2;
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (process < 0) {
        std::perror("close_timer: pidfd_open");
        XCloseDisplay(dpy);
        return 2;
    }
    XSelectInput(dpy, window, StructureNotifyMask);
    XSync(dpy, False);
    const auto start = Clock::now();
    if (destroy) {
        XDestroyWindow(dpy, window);
    } else {
        AskToClose(dpy, window);
    }
    XFlush(dpy);
    const auto deadline = start + std::chrono::seconds(10);
    Clock::time_point gone{}, ended{};
    while ((gone == Clock::time_point{} || ended == Clock::time_point{}) && Clock::now() < deadline) {
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            const bool away = (ev.type == UnmapNotify && ev.xunmap.window == window) ||
                              (ev.type == DestroyNotify && ev.xdestroywindow.window == window);
            if (away && gone == Clock::time_point{}) gone = Clock::now();
        }
        pollfd p[] = {{ConnectionNumber(dpy), POLLIN, 0}, {process, POLLIN, 0}};
        poll(p, 2, 5);
        if ((p[1].revents & POLLIN) && ended == Clock::time_point{}) ended = Clock::now();
    }
    close(process);
    XCloseDisplay(dpy);
    if (gone == Clock::time_point{} || ended == Clock::time_point{}) return 2;
    std::printf("%.1f %.1f\n", Ms(gone - start), Ms(ended - start));
    return 0;
}
