// desktop_keys.h - keys typed through a desktop's own service rather than the display's
// protocol: on GNOME the RemoteDesktop portal and libei (platform/gnome).  A display
// that was opened with one hands it every WM_CHAR message for another client's window.
//
// Such a service types into the window that has the keyboard focus, whichever it is:
// the display cannot learn or choose the window, and says so to the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kf {

struct CodePage;  // platform/shared/code_page.h

class DesktopKeys {
public:
    virtual ~DesktopKeys() = default;
    // One WM_CHAR message: one key-down or key-up, sent at once.  False when nothing
    // was sent (the message names no key, the press was stopped, the service is not
    // usable); each cause is said once on standard error.
    virtual bool Post(const CodePage& page, uint32_t mp1, uint32_t mp2) = 0;
    // A pause or the end of a press: every key still down is released.
    virtual void ReleaseAll() = 0;
    // The end of a press: a press that was stopped is over.
    virtual void EndPress() = 0;
    // For the manual's line, the prompt and the debug log: where the keys go.
    virtual const char* TargetNote() const = 0;

    // The descriptors that the display's event loop watches while it waits for input, so
    // that the service ending is noticed at once and not at the next press: how many
    // were written to fds (at most max).  None once the service has ended.
    virtual size_t WatchFds(int* fds, size_t max) const = 0;
    // One of them is readable: handles what came.  True when the service has just ended:
    // *line (no newline) says what happened and what to do, for the display to tell once
    // with a beep; from then on the service types nothing, and a press says no more.
    virtual bool Watch(std::string* line) = 0;
};

}  // namespace kf
