// x11_errors.cpp - X errors are recorded, never fatal; a lost connection ends the
// program with one line on standard error.
#include "platform/x11/x11_errors.h"

#include "platform/x11/x11_debug.h"

#include <cstdio>
#include <cstdlib>

namespace kf::x11 {
namespace {

ErrorTrap* innermost = nullptr;  // the traps open now, innermost first (a stack)

int OnIOError(::Display* dpy) {
    std::fprintf(stderr, "keyflick: lost the connection to the X display %s\n",
                 dpy != nullptr ? DisplayString(dpy) : "");
    std::_Exit(1);
}

}  // namespace

int OnXError(::Display* dpy, XErrorEvent* event) {
    for (ErrorTrap* trap = innermost; trap != nullptr; trap = trap->outer_) {
        if (trap->dpy_ == dpy && event->serial >= trap->first_serial_) trap->failed_ = true;
    }
    if (DebugOn()) {  // KEYFLICK_X_DEBUG=1 prints every X error
        char text[128];
        XGetErrorText(dpy, event->error_code, text, sizeof text);
        std::fprintf(stderr, "keyflick: X error %s (request %d.%d, resource 0x%lx)\n", text, event->request_code,
                     event->minor_code, event->resourceid);
    }
    return 0;
}

void InstallErrorHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnIOError);
}

ErrorTrap::ErrorTrap(::Display* dpy) : dpy_(dpy), first_serial_(NextRequest(dpy)), outer_(innermost) {
    innermost = this;
}

namespace {

// Takes in the answers (and so the errors) of every request made so far, unless the
// server has answered them all already: a round trip less for each keystroke posted.
void SyncIfUnanswered(::Display* dpy) {
    if (LastKnownRequestProcessed(dpy) + 1 < NextRequest(dpy)) XSync(dpy, False);
}

}  // namespace

ErrorTrap::~ErrorTrap() {
    // Errors of trapped requests may still be on their way: take them in now so
    // that they are not counted against an outer trap later.
    SyncIfUnanswered(dpy_);
    innermost = outer_;
}

bool ErrorTrap::Caught() {
    SyncIfUnanswered(dpy_);
    return failed_;
}

}  // namespace kf::x11
