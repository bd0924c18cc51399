// command_line.h - the command line of the keyflick executable, in front of the pad.
//
// The pad itself takes only its first argument, the profile (window/run_pad.cpp), as
// keyflick-sim does.  keyflick first looks at that argument for the options a user
// expects: --help, --version, --check PROFILE..., and "--", which ends the options so
// that a profile whose name starts with '-' can be given.  "-" alone names standard
// input as the profile.  Any other first argument starting with '-' is an error.
#pragma once

#include <string>
#include <vector>

namespace kf::cli {

enum class Action {
    RunPad,   // the pad, with profile (none when empty)
    Help,     // the usage on standard output, status 0
    Version,  // the version on standard output, status 0
    Check,    // the profile checker over profiles, no window
    Misuse,   // error on standard error with the usage, status 2
};

struct CommandLine {
    Action action = Action::RunPad;
    std::string profile;                // RunPad: the profile's name, "" for the built-in buttons
    std::vector<std::string> profiles;  // Check: the names, in order
    std::string error;                  // Misuse: what is wrong
};

// The name a profile "-" stands for: standard input.
inline constexpr const char kStandardInput[] = "/dev/stdin";

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The short usage: the forms of the command, the environment variables the pad reads,
// where the documentation is.
std::string Usage();

}  // namespace kf::cli
