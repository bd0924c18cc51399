// signals.cpp - the end signals through a pipe that WaitInput watches beside the X
// connection: the handler only writes a byte, the pad ends in its own time.
#include "platform/x11/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace kf::x11 {
namespace {

int write_end = -1;
volatile sig_atomic_t signalled = 0;

void OnEndSignal(int sig) {
    if (signalled) {  // asked twice: the pad did not end, so end it now
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    signalled = 1;
    char byte = 1;
    ssize_t ignored = write(write_end, &byte, 1);
    (void)ignored;
}

}  // namespace

int InstallEndSignals() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    write_end = fds[1];
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal that the pad was started ignoring stays ignored (nohup, and Ctrl+C
        // for a job started in the background by a shell).
        struct sigaction before {};
        if (sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
    return fds[0];
}

bool TakeEndSignal(int fd) {
    if (fd < 0) return false;
    char buffer[16];
    bool any = false;
    while (read(fd, buffer, sizeof buffer) > 0) any = true;
    return any;
}

}  // namespace kf::x11
