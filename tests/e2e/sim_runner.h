// sim_runner.h - runs the built keyflick-sim as a user would: a profile on the command
// line, an action script on standard input; gives back what it printed.
#pragma once

#include <string>
#include <vector>

namespace kf::e2e {

struct SimRun {
    std::string out;  // the trace and the dumps
    std::string err;  // one line for each action line that could not be carried out
    int status = -1;  // the exit status, or -1 when the program did not exit normally
};

// Runs keyflick-sim in a fresh temporary directory.  When profile is not null it is
// written there byte for byte as "pad.kfp" and named as the first argument; extra
// arguments follow it.
SimRun RunSim(const char* profile, const std::string& actions, const std::vector<std::string>& extra_args = {});

// Runs keyflick-sim with exactly these arguments (after the program name).
SimRun RunSimWithArgs(const std::vector<std::string>& args, const std::string& actions);

// The line numbers that the lines of err name, in order: the first number on each line.
std::vector<int> ErrorLineNumbers(const std::string& err);

}  // namespace kf::e2e
