// keyflick_main.cpp - the keyflick executable: its command line in front of the pad,
// on the display that platform/choice/open_display.h chooses and makes.
//
// The pad (window/run_pad.cpp, which keyflick-sim runs as it is) takes the first
// argument as the profile and ends with status 0.  In front of it keyflick
// answers --help and --version, checks profiles (--check, profile_checker.h), refuses
// an unknown option with status 2, and lets "--" end the options (command_line.h).
// Before the pad reads a profile that cannot be read, one line on standard error names
// the file and the reason; the pad's box then says what it always says.  Where the pad
// would type through KWin, the check also knows the keyboard layout that it types with.
#include <cstdio>

#include "cli/command_line.h"
#include "cli/profile_checker.h"
#include "platform/choice/open_display.h"
#include "window/version.h"
#include "window/window.h"

namespace {

int Check(const std::vector<std::string>& profiles) {
    std::string names;
    bool (*can_type)(uint32_t keysym) = nullptr;
    if (kf::choice::DesktopLayout(&names, &can_type)) {
        const kf::cli::DesktopKeys keys{names, can_type};
        return kf::cli::CheckProfiles(profiles, stdout, stderr, &keys);
    }
    return kf::cli::CheckProfiles(profiles, stdout, stderr);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kf::cli;
    CommandLine cl = ParseCommandLine(argc, argv);
    switch (cl.action) {
    case Action::Help: std::fputs(Usage().c_str(), stdout); return 0;
    case Action::Version: std::printf("keyflick %s\n", KEYFLICK_VERSION); return 0;
    case Action::Misuse: std::fprintf(stderr, "keyflick: %s\n%s", cl.error.c_str(), Usage().c_str()); return 2;
    case Action::Check: return Check(cl.profiles);
    case Action::RunPad: break;
    }
    char program[] = "keyflick";
    char* args[] = {argv[0] != nullptr ? argv[0] : program, cl.profile.data(), nullptr};
    if (!cl.profile.empty()) {
        char found[256];
        SayIfUnreadable(cl.profile, stderr, found);
    }
    // The display is made for the pad alone: --help, --version and --check need none.
    kf::UseDisplay(kf::choice::OpenDisplay());
    return kf::RunPad(cl.profile.empty() ? 1 : 2, args);
}
