// profile_fixture.h - profiles in a temporary directory, read into a fresh pad model.
#pragma once

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "profile/profile.h"
#include "tests/model/model_fixture.h"

namespace kf::test {

// A directory that exists for the life of the object.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "keyflick-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }

    // Writes bytes (NUL bytes included) to name inside the directory; returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::string file = path_ + "/" + name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

private:
    std::string path_;
};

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
// Names a parameterised case after the letters and digits of its `name`.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    }
};

inline std::string Msg(const std::string& text) { return "msgbox desktop \"" + text + "\""; }

}  // namespace kf::test
