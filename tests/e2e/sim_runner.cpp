// sim_runner.cpp - starting keyflick-sim with its input and collecting its output.
#include "tests/e2e/sim_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "tests/support/files.h"

namespace kf::e2e {
namespace {

using test::ReadFile;
using test::TempDir;

// Child side: standard input, output and error from and to the three files, the
// working directory the temporary one, then the program.
[[noreturn]] void ExecSim(const TempDir& dir, const std::vector<std::string>& args) {
    // All three files are opened before the chdir, so the names from dir.File() resolve as they
    // would in the parent.
    int in = ::open(dir.File("actions").c_str(), O_RDONLY);
    int out = ::open(dir.File("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(dir.File("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Any failed step ends the child with 126, and a failed execv ends it with 127, so the parent
    // sees either one in run.status. _exit skips the exit handlers and stdio buffers that fork
    // copied from the test process.
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(dir.path().c_str()) != 0)
        ::_exit(126);
    std::vector<char*> argv;
    // execv takes pointers to non-const char, so the name sits in a writable array; the arguments
    // need a cast instead.
    static char program[] = KEYFLICK_SIM;
    argv.push_back(program);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program, argv.data());
    ::_exit(127);
}

SimRun Run(const TempDir& dir, const std::vector<std::string>& args, const std::string& actions) {
    SimRun run;
    // The actions must be on disk before the fork, because the child opens them at once.
    dir.Write("actions", actions);
    pid_t pid = ::fork();
    if (pid == 0) ExecSim(dir, args);
    int wstatus = 0;
    // Without a finished child the result keeps its defaults: status -1 and both texts empty.
    if (pid < 0 || ::waitpid(pid, &wstatus, 0) != pid) return run;
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    // Read only after waitpid, when the program can write no more.
    run.out = ReadFile(dir.File("stdout"));
    run.err = ReadFile(dir.File("stderr"));
    return run;
}

}  // namespace

SimRun RunSim(const char* profile, const std::string& actions, const std::vector<std::string>& extra_args) {
    TempDir dir;
    std::vector<std::string> args;
    // With a null profile nothing is put in front, so the first extra argument becomes the
    // program's first argument.
    if (profile != nullptr) args.push_back(dir.Write("pad.kfp", profile));
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    return Run(dir, args, actions);
}

SimRun RunSimWithArgs(const std::vector<std::string>& args, const std::string& actions) {
    TempDir dir;
    return Run(dir, args, actions);
}

std::vector<int> ErrorLineNumbers(const std::string& err) {
    std::vector<int> numbers;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        size_t digit = line.find_first_of("0123456789");
        numbers.push_back(digit == std::string::npos ? -1 : std::atoi(line.c_str() + digit));
    }
    return numbers;
}

}  // namespace kf::e2e
