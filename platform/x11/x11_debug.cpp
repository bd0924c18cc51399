/*
 * Prints formatted debug lines to standard error, behind a switch worked out once.
 */
#include "platform/x11/x11_debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace kf::x11 {

bool DebugOn() {
    static const bool on = [] {
        const char* value = std::getenv("KEYFLICK_X_DEBUG");
        // Only the first character counts: "10" also switches it on.
        return value != nullptr && value[0] == '1';
    }();
    return on;
}

void DebugLine(const char* format, ...) {
    if (!DebugOn()) return;
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 511 bytes.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "keyflick: debug: %s\n", text);
}

}  // namespace kf::x11
