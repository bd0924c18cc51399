// gnome_token_file.h - the restore token of the RemoteDesktop portal, kept so that the
// user is asked for consent once: $XDG_STATE_HOME/keyflick/remote-desktop-token
// (~/.local/state when XDG_STATE_HOME is unset or not absolute), one line, a UUID.
//
// The portal refuses a token that is not a UUID (and the session with it), so the pad
// checks the file first.  A file that cannot be read or holds anything else is never
// removed: it is replaced by the next token the portal hands out.
#pragma once

#include <string>

namespace kf::gnome {

enum class TokenState { Missing, Ok, Corrupt, Unreadable };

struct TokenRead {
    TokenState state = TokenState::Missing;
    std::string token;   // when Ok
    std::string detail;  // what went wrong (strerror), for Unreadable
};

// The directory of the pad's state (no trailing slash); "" when neither XDG_STATE_HOME
// nor HOME gives one.
std::string StateDirectory(const char* xdg_state_home, const char* home);

// Whether text is a UUID in its usual form (8-4-4-4-12 hexadecimal digits).
bool IsUuid(const std::string& text);

TokenRead ReadToken(const std::string& path);

// Writes the token atomically (a temporary file in the same directory, mode 0600, then
// renamed over the old one), making the directories (mode 0700) when they are missing.
// False with *error set when it could not.
bool WriteToken(const std::string& path, const std::string& token, std::string* error);

}  // namespace kf::gnome
