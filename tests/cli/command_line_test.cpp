// command_line_test.cpp - keyflick's first argument: an option, "--", "-", or the profile.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "tests/support/case_name.h"

namespace kf::test {
namespace {

using cli::Action;

// Feeds argument lists to ParseCommandLine and compares the whole result. Each row of kArgsCases
// holds the arguments and the expected action, and fields that do not belong to that action are
// expected to stay empty. The CommandLine test puts the program's name in front before it parses.
struct ArgsCase {
    const char* name;
    std::vector<const char*> args;  // after the program's name
    Action action;
    std::string profile;                // RunPad
    std::vector<std::string> profiles;  // Check
    std::string error;                  // Misuse
};

// Lets GoogleTest print the row's name when a case fails.
void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }

// Position matters: after "my.kfp" or "--version" the rest is ignored, while "--check" takes each
// later argument as a profile. "--" makes "-x" a file name, yet "-" still means standard input
// after it.
const ArgsCase kArgsCases[] = {
    // name                            arguments                     action           profile       checked       error
    {"none: the built-in buttons", {}, Action::RunPad, "", {}, ""},
    {"a profile", {"my.kfp"}, Action::RunPad, "my.kfp", {}, ""},
    {"only the first names it", {"a.kfp", "--help"}, Action::RunPad, "a.kfp", {}, ""},
    {"help", {"--help"}, Action::Help, "", {}, ""},
    {"version, the rest ignored", {"--version", "x"}, Action::Version, "", {}, ""},
    {"dashdash ends the options", {"--", "-x"}, Action::RunPad, "-x", {}, ""},
    {"dashdash alone", {"--"}, Action::RunPad, "", {}, ""},
    {"dash is standard input", {"-"}, Action::RunPad, "/dev/stdin", {}, ""},
    {"dashdash then dash", {"--", "-"}, Action::RunPad, "/dev/stdin", {}, ""},
    {"check several", {"--check", "a", "-", "b"}, Action::Check, "", {"a", "/dev/stdin", "b"}, ""},
    {"check after dashdash", {"--check", "--", "-x"}, Action::Check, "", {"-x"}, ""},
    {"check without a profile", {"--check"}, Action::Misuse, "", {}, "--check needs the name of a profile"},
    {"an unknown long option", {"--helpme"}, Action::Misuse, "", {}, "unknown option \"--helpme\""},
    {"a short option", {"-h"}, Action::Misuse, "", {}, "unknown option \"-h\""},
};

class CommandLine : public testing::TestWithParam<ArgsCase> {};

TEST_P(CommandLine, TakesTheFirstArgumentAsAnOptionOrTheProfile) {
    const ArgsCase& c = GetParam();
    // Parsing starts after element 0, as in main. No null pointer ends this list, so the count
    // passed along is its only limit.
    std::vector<const char*> argv{"keyflick"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    cli::CommandLine cl = cli::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    // All four fields are compared in each case, so a stray profile or error text fails the test
    // even when the action is right.
    EXPECT_EQ(cl.action, c.action);
    EXPECT_EQ(cl.profile, c.profile);
    EXPECT_EQ(cl.profiles, c.profiles);
    EXPECT_EQ(cl.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, testing::ValuesIn(kArgsCases), CaseName());

}  // namespace
}  // namespace kf::test
