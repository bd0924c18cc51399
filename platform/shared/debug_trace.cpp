// debug_trace.cpp - the trace file of KEYFLICK_TRACE.
#include "platform/shared/debug_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace kf {
namespace {

int TraceFd() {
    static const int fd = [] {
        const char* name = std::getenv("KEYFLICK_TRACE");
        if (name == nullptr || *name == '\0') return -1;
        const int opened = open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (opened < 0)
            std::fprintf(stderr, "keyflick: cannot write the trace file %s (%s); the pad runs without its trace\n",
                         name, std::strerror(errno));
        return opened;
    }();
    return fd;
}

}  // namespace

bool TraceOn() { return TraceFd() >= 0; }

void TraceLine(const char* format, ...) {
    const int fd = TraceFd();
    if (fd < 0) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char line[512];
    int n = std::snprintf(line, sizeof line, "%lld%06ld ", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000);
    va_list args;
    va_start(args, format);
    const int body = std::vsnprintf(line + n, sizeof line - 1 - static_cast<size_t>(n), format, args);
    va_end(args);
    n = body < 0 ? n : std::min<int>(n + body, static_cast<int>(sizeof line) - 2);
    line[n++] = '\n';
    // One write: the file is opened for appending, so the line lands whole at its end.
    const ssize_t written = write(fd, line, static_cast<size_t>(n));
    (void)written;  // a trace that cannot be written is no reason to stop the pad
}

}  // namespace kf
