// map_timer - starts a program and measures two things a user notices: the time from
// exec to its first window being mapped on the screen, and its peak resident memory a
// second after that.  It watches the root window, so the map it sees is the one the
// window manager makes (the decorated frame), the same for every program measured.
//
//   map_timer PROGRAM [ARGS...]      prints "MS KB": milliseconds to the map, peak RSS
//
// Exit status 2 when the program maps no window within 10 seconds.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

long PeakRssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Waits for a child of the root to be mapped; false after the deadline.
bool WaitForMap(Display* dpy, Clock::time_point deadline) {
    for (;;) {
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && ev.xmap.event == DefaultRootWindow(dpy)) return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: map_timer PROGRAM [ARGS...]\n");
        return 1;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "map_timer: no X display\n");
        return 1;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        // What the program prints (xev prints every event) is not ours to show.
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "map_timer: cannot run %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    bool mapped = WaitForMap(dpy, start + std::chrono::seconds(10));
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    long rss = -1;
    if (mapped) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        rss = PeakRssKb(pid);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(dpy);
    if (!mapped) {
        std::fprintf(stderr, "map_timer: %s mapped no window within 10 s\n", argv[1]);
        return 2;
    }
    std::printf("%.1f %ld\n", ms, rss);
    return 0;
}
