// profile_fixture.h - profiles in a temporary directory, read into a fresh pad model.
#pragma once

#include <string>

#include "profile/profile.h"
#include "tests/model/model_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/files.h"

namespace kf::test {

class ProfileTest : public ModelTest {
protected:
    // Reads bytes as a profile named by its full path; the trace holds its messages.
    SHORT Read(const std::string& bytes) {
        std::string file = dir.Write("pad.pro", bytes);
        return ReadProfile(HWND_DESKTOP, file.c_str());
    }

    TempDir dir;
};

// The trace line of a message box owned by the desktop; text is written as the trace
// writes it (LF as \n).
inline std::string Msg(const std::string& text) { return "msgbox desktop \"" + text + "\""; }

}  // namespace kf::test
