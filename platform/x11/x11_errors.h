// x11_errors.h - the one X error handler and the one I/O error handler of the program.
//
// An X error is never fatal here: windows of other clients vanish under us all the
// time (a target closed, a window gone between a query and a request), and the
// default handler would end the pad for a BadWindow.  Code that needs to know whether
// its own requests failed opens an ErrorTrap around them.
#pragma once

#include <X11/Xlib.h>

namespace kf::x11 {

// Installs both handlers; later calls do nothing.
void InstallErrorHandlers();

// Records the X errors caused by the requests made while it lives.  Traps nest: an
// error counts for every trap that was open when its request was made.
class ErrorTrap {
public:
    explicit ErrorTrap(::Display* dpy);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits for the server to answer every request made so far (XSync) and tells
    // whether any of the trapped ones failed.
    bool Caught();

private:
    friend int OnXError(::Display*, XErrorEvent*);
    ::Display* dpy_;
    unsigned long first_serial_;
    bool failed_ = false;
    ErrorTrap* outer_;
};

// The handler itself (for ErrorTrap's bookkeeping; Xlib calls it).
int OnXError(::Display* dpy, XErrorEvent* event);

}  // namespace kf::x11
