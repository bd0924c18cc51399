// end_signals.cpp - the end signals through a pipe that every wait of the display watches
// beside the display's connection: the handler only notes the signal and writes a byte, the
// pad ends in its own time (right after the wait it is in).
#include "platform/shared/end_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>

namespace kf {
namespace {

int read_end = -1;
int write_end = -1;
volatile sig_atomic_t signalled = 0;

// Async-signal-safe, and errno stays as the interrupted code left it.  The byte is
// never read, so the pipe stays readable for every later poll; a second signal finds
// the pad ending already and needs nothing more.
void OnEndSignal(int) {
    const int saved = errno;
    if (!signalled) {
        signalled = 1;
        char byte = 1;
        ssize_t ignored = write(write_end, &byte, 1);
        (void)ignored;
    }
    errno = saved;
}

}  // namespace

int InstallEndSignals() {
    if (read_end >= 0) return read_end;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    read_end = fds[0];
    write_end = fds[1];
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal that the pad was started ignoring stays ignored (nohup, and Ctrl+C
        // for a job started in the background by a shell).
        struct sigaction before = {};
        if (sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
    return read_end;
}

bool TakeEndSignal(int) { return signalled != 0; }

bool PauseUntil(std::chrono::steady_clock::time_point until) {
    using namespace std::chrono;
    for (;;) {
        if (signalled) return false;
        const auto left = until - steady_clock::now();
        if (left <= steady_clock::duration::zero()) return true;
        // Rounded up, so that the loop never spins on a remainder below a millisecond.
        const auto ms = duration_cast<milliseconds>(left + milliseconds(1) - nanoseconds(1)).count();
        pollfd p{read_end, POLLIN, 0};
        poll(&p, read_end >= 0 ? 1 : 0, static_cast<int>(std::min<long long>(ms, 1 << 30)));
    }
}

}  // namespace kf
