// profile_checker.h - keyflick --check: a profile read exactly as the pad reads it (the
// pad's own reader, ReadProfile, with its boxes turned into lines), and what in it
// reads as a mistake although the syntax allows it.
//
// For each line, in order: "NAME:LINE: " and each message that the pad would show in a
// box for it, then "NAME:LINE: warning: " and each warning.  The profile's meaning is
// the pad's: the checker only reads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kf::cli {

// The exit status of a check: the worst of its profiles.
enum CheckStatus : int {
    kNoBox = 0,       // the pad shows no box for the profile (warnings may still be given)
    kBoxes = 1,       // the pad shows at least one box
    kUnreadable = 2,  // the profile cannot be read (said on err)
};

// What the keyboard layout of the running desktop can type, where the pad can know it
// (KWin, where the pad's keys are the layout's keys): the layout's name, and whether it
// has a key for a keysym.  With it, a string's characters that the layout lacks are
// warned of.
struct DesktopKeys {
    std::string layout;
    std::function<bool(uint32_t keysym)> has;
};

// Checks each profile named (as the pad would be given it; "/dev/stdin" is standard
// input); the report goes to out, a profile that cannot be read is said on err.  The
// text bytes from 0x80 up are read in the code page named by KEYFLICK_CODE_PAGE, else 850.
int CheckProfiles(const std::vector<std::string>& names, std::FILE* out, std::FILE* err,
                  const DesktopKeys* keys = nullptr);

// Finds the profile named as the pad does: true, with its full name in found, when it
// can be read; else says on err, in one line, which file cannot be read and why (no
// such file, a directory, no permission).  The pad's box says nothing of either.
bool SayIfUnreadable(const std::string& name, std::FILE* err, char (&found)[256]);

}  // namespace kf::cli
