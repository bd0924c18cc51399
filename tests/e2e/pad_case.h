// pad_case.h - one end-to-end case: a profile, what the user does, and everything the
// pad must print for it; plus the trace lines that many cases share.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/sim_runner.h"
#include "tests/support/case_name.h"
#include "window/version.h"

namespace kf::e2e {

struct PadCase {
    const char* name;
    const char* profile;                // nullptr: started without an argument
    std::string actions;                // one action a line
    std::string expected;               // the whole standard output
    std::vector<int> error_lines = {};  // input lines that must be reported as unusable
};

inline void PrintTo(const PadCase& c, std::ostream* os) { *os << c.name; }

using test::CaseName;

// Runs the case and checks the output to the letter, the error lines and the exit
// status, which is always 0.
inline void ExpectPad(const PadCase& c) {
    SimRun run = RunSim(c.profile, c.actions);
    EXPECT_EQ(run.out, c.expected);
    EXPECT_EQ(ErrorLineNumbers(run.err), c.error_lines) << run.err;
    EXPECT_EQ(run.status, 0);
}

// Joins lines (each may hold several, separated by LF) into output with a final LF.
inline std::string Lines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// ---- shared lines ----

inline const std::string kPrompt =
    R"(msgbox desktop "After clearing this message window, Click on the Window you wish to send keystrokes to...")";

// The About box, owned by the desktop.
inline const std::string kAboutBox =
    R"(msgbox desktop "Keyflick v)" KEYFLICK_VERSION
    R"(\nA pad of keystrokes for the window of your choice, by the Keyflick developers.")";

// Entering target selection: the capture, then the cross-hair.
inline const std::string kSelecting = "capture client\npointer selection";

// What main does after the message loop, whatever state the pad was in.
inline const std::string kShutdown = "capture none\npointer arrow";

// Ending target selection with t as the target, with and without the focus hand-off.
inline const std::string kChosenNoFocus = "capture none\nbeep 1200 40\nbeep 1600 40\npointer arrow";
inline std::string Chosen(const std::string& t) { return kChosenNoFocus + "\nfocus " + t; }

// The two posts of one key-down and key-up pair.
inline std::string Pair(const std::string& t, const char* mp1d, const char* mp2d, const char* mp1u, const char* mp2u) {
    return "post " + t + " 0x007A " + mp1d + " " + mp2d + "\npost " + t + " 0x007A " + mp1u + " " + mp2u;
}

// The system pull-down as dump shows it.
inline const std::string kMenuDump =
    "menu 301 \"~Target Another Window\"\n"
    "menu 300 \"~About\"\n"
    "menu separator\n"
    "menu 32776 \"~Restore\"\n"
    "menu 32769 \"~Move\"\n"
    "menu 32768 \"~Size\"\n"
    "menu 32770 \"Mi~nimize\"\n"
    "menu 32772 \"~Close\"";

// ---- shared actions ----

// Two windows of other applications: editor, and shell with a child window in it.
inline const std::string kDesk =
    "window editor 400 100 300 200\n"
    "window shell 600 400 300 300\n"
    "window entry 10 10 100 50 in shell\n";
inline const std::string kOverEditor = "move 500 200\n";
inline const std::string kOverShell = "move 650 600\n";
inline const std::string kOverEntry = "move 650 430\n";  // inside shell's child

// Chooses editor as the target.
inline const std::string kChooseEditor = kDesk + kOverEditor + "click1\n";

}  // namespace kf::e2e
