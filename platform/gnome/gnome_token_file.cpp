// gnome_token_file.cpp - see gnome_token_file.h.
#include "platform/gnome/gnome_token_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kf::gnome {
namespace {

constexpr size_t kUuidLength = 36;
// The read buffer is one byte larger than this, so a longer file fills it and fails the length
// test in IsUuid.
constexpr size_t kMostRead = 256;  // a token file is one short line; more is not a token

bool MakeDirectories(const std::string& dir, std::string* error) {
    // Makes each parent in turn: for "/a/b" it tries "/a" and then "/a/b". Starting at 1 skips the
    // root slash, and a directory that exists already is no error.
    for (size_t at = 1; at <= dir.size(); ++at) {
        if (at != dir.size() && dir[at] != '/') continue;
        const std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = part + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace

std::string StateDirectory(const char* xdg_state_home, const char* home) {
    // A relative or empty XDG_STATE_HOME is passed over and HOME is tried under the same test.
    if (xdg_state_home != nullptr && xdg_state_home[0] == '/') return std::string(xdg_state_home) + "/keyflick";
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/keyflick";
    return "";
}

bool IsUuid(const std::string& text) {
    if (text.size() != kUuidLength) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 13, 18 and 23.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char ch = text[i];
        if (dash ? ch != '-' : !std::isxdigit(static_cast<unsigned char>(ch))) return false;
    }
    return true;
}

TokenRead ReadToken(const std::string& path) {
    TokenRead r;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // A file that does not exist is the ordinary first start: the state stays Missing, with no
        // detail. A symbolic link as the last part of the path is refused by O_NOFOLLOW and ends
        // as Unreadable.
        if (errno == ENOENT) return r;
        r.state = TokenState::Unreadable;
        r.detail = std::strerror(errno);
        return r;
    }
    char buf[kMostRead + 1];
    size_t got = 0;
    for (;;) {
        const ssize_t n = read(fd, buf + got, sizeof buf - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.state = TokenState::Unreadable;
            r.detail = std::strerror(errno);
            close(fd);
            return r;
        }
        got += static_cast<size_t>(n);
        if (n == 0 || got == sizeof buf) break;
    }
    close(fd);
    std::string text(buf, got);
    // Takes off the one newline that WriteToken adds. Anything beyond it, such as a carriage
    // return or a second line, makes the token Corrupt, and so does an empty file.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!IsUuid(text)) {
        r.state = TokenState::Corrupt;
        return r;
    }
    r.state = TokenState::Ok;
    r.token = text;
    return r;
}

bool WriteToken(const std::string& path, const std::string& token, std::string* error) {
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash), error)) return false;
    // Kept beside the target because rename replaces a file atomically only within one file
    // system. The process id keeps two running pads off each other's temporary file.
    const std::string temp = path + ".new" + std::to_string(getpid());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *error = temp + ": " + std::strerror(errno);
        return false;
    }
    const std::string line = token + "\n";
    const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    // Saved before close, which may change errno.
    const int saved = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temp.c_str(), path.c_str()) != 0) {
        *error = path + ": " + std::strerror(written && closed ? errno : saved);
        // Whichever step failed, the temporary file is removed and the old token stays as it was.
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace kf::gnome
