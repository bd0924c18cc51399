// profile_line.h - one line of the profile as the keyword handlers receive it, and
// the one way they report a problem with it.
#pragma once

#include <cstddef>

#include "platform/pm.h"

namespace kf {

constexpr std::size_t kLineBuffer = 256;  // 255 characters of a line and the string end

struct ProfileLine {
    const char* text;  // the line as read, with its LF when it has one
    SHORT nwords;      // words(text), the keyword included
    SHORT number;      // counts every chunk read, comments and empty lines included
    HWND owner;        // owner of the message boxes
    SHORT stop;        // set by a handler: no further line is read
};

// Formats a message into a 256-byte buffer and shows it.  The line is passed as an
// argument, never as the format, so a '%' in a profile line shows as it stands; a
// message longer than the buffer is cut at its end.
void ShowLineMsg(const ProfileLine& pl, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace kf
