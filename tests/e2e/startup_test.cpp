// startup_test.cpp - the pad coming up and going down: the order of the prompt, the
// buttons, the capture and the cross-hair; the default pad; the profile's messages;
// the command line.
#include "tests/e2e/pad_case.h"

namespace kf::e2e {
namespace {

class StartUp : public ::testing::TestWithParam<PadCase> {};

TEST_P(StartUp, PrintsExactly) { ExpectPad(GetParam()); }

const std::string kDefaultButtons = Lines({
    R"(button 1 0 227 56 25 "PF1" "12.System Proportional")",
    R"(button 2 56 227 56 25 "PF2" "12.System Proportional")",
    R"(button 3 0 202 56 25 "PF3" "12.System Proportional")",
    R"(button 4 56 202 56 25 "PF4" "12.System Proportional")",
    R"(button 5 0 177 56 25 "PF5" "12.System Proportional")",
    R"(button 6 56 177 56 25 "PF6" "12.System Proportional")",
    R"(button 7 0 152 56 25 "PF7" "12.System Proportional")",
    R"(button 8 56 152 56 25 "PF8" "12.System Proportional")",
    R"(button 9 0 127 56 25 "PF9" "12.System Proportional")",
    R"(button 10 56 127 56 25 "PF10" "12.System Proportional")",
    R"(button 11 0 102 56 25 "PF11" "12.System Proportional")",
    R"(button 12 56 102 56 25 "PF12" "12.System Proportional")",
    R"(button 13 0 77 56 25 "Esc" "12.System Proportional")",
    R"(button 14 56 77 56 25 "PgUp" "12.System Proportional")",
    R"(button 15 0 52 56 25 "Enter" "12.System Proportional")",
    R"(button 16 56 52 56 25 "PgDn" "12.System Proportional")",
    R"(button 17 0 27 56 25 "Up" "12.System Proportional")",
    R"(button 18 56 27 56 25 "Right" "12.System Proportional")",
    R"(button 19 0 2 56 25 "Left" "12.System Proportional")",
    R"(button 20 56 2 56 25 "Down" "12.System Proportional")",
});

const PadCase kStartUpCases[] = {
    {"the example of the manual", "noprompt ", "window editor 400 100 300 200\nmove 500 200\nclick1\ncommand 101\n",
     Lines({kSelecting, "pointer selection", Chosen("editor"), "post editor 0x007A 0x3B011006 0x00203B00",
            "post editor 0x007A 0x3B011146 0x00203B00", "focus editor", kShutdown})},
    // With no input the prompt is dismissed at the end of the input; the capture and
    // the cross-hair come only after it.
    {"no profile, no input", nullptr, "", Lines({kPrompt, kSelecting, kShutdown})},
    // While the prompt is up no push button exists yet: the first press is refused.
    {"prompt before the buttons",
     nullptr,
     "press 1\nok\npress 1\n",
     Lines({kPrompt, kSelecting, "pointer selection", Chosen("button1"), kShutdown}),
     {1}},
    // The pad is still being made while the prompt is up: no buttons, no title, the
    // system menu not yet extended, no capture.
    {"dump during the prompt", nullptr, "dump\nok\n",
     Lines({kPrompt, R"(frame 16 368 512 384 "")", "client 0 0", R"(menu 32776 "~Restore")", R"(menu 32769 "~Move")",
            R"(menu 32768 "~Size")", R"(menu 32770 "Mi~nimize")", R"(menu 32772 "~Close")", "target none",
            "selecting YES", kSelecting, kShutdown})},
    {"noprompt", "noprompt \n", "", Lines({kSelecting, kShutdown})},
    {"noprompt on a last line without its line end", "* no prompt\nnoprompt", "", Lines({kSelecting, kShutdown})},
    {"prompt text of the profile keeps its line end", "prompt Pick the window, then click.\n", "",
     Lines({R"(msgbox desktop "Pick the window, then click.\n")", kSelecting, kShutdown})},
    {"the default pad", nullptr, "ok\ndump\n",
     Lines({kPrompt, kSelecting, R"(frame 16 472 120 280 "Keyflick")", "client 112 252"}) + kDefaultButtons +
         Lines({kMenuDump, "target none", "selecting YES", kShutdown})},
    {"size, title and grid from the profile", "noprompt \nwidth 200\nheight 300\ntitlebar Vi keys\nnumb 4\nrows 2\n",
     "dump\n",
     Lines({kSelecting, R"(frame 16 452 200 300 "Vi keys")", "client 192 272",
            R"(button 1 0 136 96 136 "PF1" "12.System Proportional")",
            R"(button 2 96 136 96 136 "PF2" "12.System Proportional")",
            R"(button 3 0 0 96 136 "PF3" "12.System Proportional")",
            R"(button 4 96 0 96 136 "PF4" "12.System Proportional")", kMenuDump, "target none", "selecting YES",
            kShutdown})},
    // Every message of the profile is owned by the desktop and comes before the prompt;
    // the bad key line stops the reading, so the noprompt after it is never seen.
    {"profile messages before the prompt",
     "bogus line\nwidth 100 \nnumb 200\nstring x 0 1 abc\nkey big 128 1 2 3 4\nnoprompt \n", "",
     Lines({R"(msgbox desktop "Unknown Profile keyword, Line number 1: bogus line\n")",
            R"(msgbox desktop "Invalid number of parms, Line number 2: width 100 \n")",
            R"(msgbox desktop "NUMB too high. Maximum value 127. Linenumber 3: numb 200\n")",
            R"(msgbox desktop "STRING keyword contains invalid button number, Line number 4")",
            R"(msgbox desktop "Button Limit exceeded, Line number 5")", kPrompt, kSelecting, kShutdown})},
    {"close from the system menu", "noprompt \n", "close\n", Lines({kSelecting, kShutdown})},
    {"close by the item's id", "noprompt \n", "menu 32772\n", Lines({kSelecting, kShutdown})},
};

INSTANTIATE_TEST_SUITE_P(Pad, StartUp, ::testing::ValuesIn(kStartUpCases), CaseName());

TEST(StartUpCommandLine, MissingProfileIsReportedOnceAndTheDefaultsApply) {
    SimRun run = RunSimWithArgs({"/nonexistent/keyflick/pad.kfp"}, "ok\n");
    EXPECT_EQ(run.out, Lines({R"(msgbox desktop "Unable to read profile.  Using programmed defaults.")", kPrompt,
                              kSelecting, kShutdown}));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

// Only the first argument names a profile; a second one that names no file would
// otherwise bring the "Unable to read profile" message.
TEST(StartUpCommandLine, OnlyTheFirstArgumentIsRead) {
    SimRun run = RunSim("noprompt \n", "", {"no-such-profile.kfp", "-x"});
    EXPECT_EQ(run.out, Lines({kSelecting, kShutdown}));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace kf::e2e
