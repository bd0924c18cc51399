// selection_test.cpp - choosing the target: every row of the two-state table
// (selecting, idle), the deepest window, the pad's own windows as targets, and what
// mouse button 2 and command 301 do in either state.
#include "tests/e2e/pad_case.h"

namespace kf::e2e {
namespace {

class TargetSelection : public ::testing::TestWithParam<PadCase> {};

TEST_P(TargetSelection, PrintsExactly) { ExpectPad(GetParam()); }

constexpr const char* kNoPrompt = "noprompt \n";
// Four buttons in the top two rows leave the lower part of the client uncovered.
constexpr const char* kFourButtons = "noprompt \nnumb 4\n";
constexpr const char* kNoFocus = "noprompt \nnofocus \n";
const std::string kOverClient = "move 60 550\n";  // below the four buttons
const std::string kPostPF1ToEditor = Pair("editor", "0x3B011006", "0x00203B00", "0x3B011146", "0x00203B00");

const PadCase kSelectionCases[] = {
    // selecting: moves renew the target, the release ends the mode
    {"move and release", kNoPrompt, kDesk + kOverEditor + "click1\ncommand 228\n",
     Lines({kSelecting, "pointer selection", Chosen("editor"), "focus editor", kShutdown})},
    {"the last move before the release counts", kNoPrompt, kDesk + kOverEditor + kOverShell + "click1\n",
     Lines({kSelecting, "pointer selection", "pointer selection", Chosen("shell"), kShutdown})},
    {"the deepest window is taken", kNoPrompt, kDesk + kOverEntry + "click1\n",
     Lines({kSelecting, "pointer selection", Chosen("entry"), kShutdown})},
    {"a release with no move keeps no target", kNoPrompt, kDesk + "click1\ncommand 101\n",
     Lines({kSelecting, Chosen("none"), Pair("none", "0x3B011006", "0x00203B00", "0x3B011146", "0x00203B00"),
            "focus none", kShutdown})},
    {"only the release counts, not the press", kNoPrompt, kDesk + kOverEditor + "down1\n" + kOverShell + "up1\n",
     Lines({kSelecting, "pointer selection", "pointer selection", Chosen("shell"), kShutdown})},
    {"the title bar of another window", kNoPrompt,
     "window mail 100 100 300 200\nwindow mailtitle 0 180 300 20 in mail\nmove 250 290\nclick1\n",
     Lines({kSelecting, "pointer selection", Chosen("mailtitle"), kShutdown})},
    {"the pad's own title bar", kNoPrompt, "move 76 740\nclick1\n",
     Lines({kSelecting, "pointer selection", Chosen("titlebar"), kShutdown})},
    {"the pad's own client", kFourButtons, kOverClient + "click1\n",
     Lines({kSelecting, "pointer selection", Chosen("client"), kShutdown})},
    // The press over a pad button while selecting goes to the client, which holds the
    // capture: the button sends nothing, it becomes the target.
    {"a pad button as target", kNoPrompt, "press 7\npress 1\n",
     Lines({kSelecting, "pointer selection", Chosen("button7"),
            Pair("button7", "0x3B011006", "0x00203B00", "0x3B011146", "0x00203B00"), "focus button7", kShutdown})},
    {"nofocus: the choice leaves the focus alone", kNoFocus, kDesk + kOverEditor + "click1\ncommand 101\n",
     Lines({kSelecting, "pointer selection", kChosenNoFocus, kPostPF1ToEditor, kShutdown})},

    // idle: mouse messages reach the client only where no button covers it
    {"idle: moves do nothing, a release hands the focus on", kFourButtons,
     kChooseEditor + kOverClient + "click1\n" + kOverShell + "click1\n",
     Lines({kSelecting, "pointer selection", Chosen("editor"), "focus editor", kShutdown})},
    {"idle: a double click of button 2 selects again, the old target stays until a move", kFourButtons,
     kChooseEditor + kOverClient + "dblclick2\nclick1\n",
     Lines({kSelecting, "pointer selection", Chosen("editor"), kSelecting, Chosen("editor"), kShutdown})},
    {"idle: a double click of button 2, then a new target", kFourButtons,
     kChooseEditor + kOverClient + "dblclick2\n" + kOverShell + "click1\n",
     Lines({kSelecting, "pointer selection", Chosen("editor"), kSelecting, "pointer selection", Chosen("shell"),
            kShutdown})},
    {"idle: a double click of button 2 over another window does nothing", kFourButtons,
     kChooseEditor + "dblclick2\nclick1\n", Lines({kSelecting, "pointer selection", Chosen("editor"), kShutdown})},
    // Command 301 gives the old target the focus while the cross-hair is already up.
    {"idle: target another window from the system menu", kFourButtons,
     kChooseEditor + "menu 301\n" + kOverShell + "click1\n",
     Lines({kSelecting, "pointer selection", Chosen("editor"), kSelecting, "focus editor", "pointer selection",
            Chosen("shell"), kShutdown})},
    {"idle: command 301", kFourButtons, kChooseEditor + "command 301\n" + kOverShell + "click1\n",
     Lines({kSelecting, "pointer selection", Chosen("editor"), kSelecting, "focus editor", "pointer selection",
            Chosen("shell"), kShutdown})},
    {"idle: command 301 with nofocus", kNoFocus, kChooseEditor + "command 301\n" + kOverShell + "click1\n",
     Lines({kSelecting, "pointer selection", kChosenNoFocus, kSelecting, "pointer selection", kChosenNoFocus,
            kShutdown})},

    // selecting again while selecting sets the capture and the pointer again
    {"selecting: a double click of button 2 keeps the target", kNoPrompt, kDesk + kOverEditor + "dblclick2\nclick1\n",
     Lines({kSelecting, "pointer selection", kSelecting, Chosen("editor"), kShutdown})},
    {"selecting: command 301 hands the focus to the target so far", kNoPrompt,
     kDesk + kOverEditor + "command 301\nclick1\n",
     Lines({kSelecting, "pointer selection", kSelecting, "focus editor", Chosen("editor"), kShutdown})},

    // The About box runs its own loop: the choice goes on inside it, and the focus
    // hand-off of the About command comes once the box is dismissed.
    {"choosing while the About box is up", kNoPrompt, kDesk + "menu 300\n" + kOverEditor + "click1\nok\n",
     Lines({kSelecting, kAboutBox, "pointer selection", Chosen("editor"), "focus editor", kShutdown})},

    // the end of the loop releases the mouse in either state
    {"closed while selecting", kNoPrompt, kDesk + kOverEditor + "close\n",
     Lines({kSelecting, "pointer selection", kShutdown})},
    {"closed while selecting again", kFourButtons, kChooseEditor + "menu 301\nclose\n",
     Lines({kSelecting, "pointer selection", Chosen("editor"), kSelecting, "focus editor", kShutdown})},
    {"closed while idle", kNoPrompt, kChooseEditor + "close\n",
     Lines({kSelecting, "pointer selection", Chosen("editor"), kShutdown})},
};

INSTANTIATE_TEST_SUITE_P(Pad, TargetSelection, ::testing::ValuesIn(kSelectionCases), CaseName());

// The state the dump reports on either side of a choice.
TEST(TargetSelectionDump, ReportsTargetAndMode) {
    SimRun run = RunSim("noprompt \nnumb 0\n", kDesk + "dump\n" + kOverEditor + "dump\nclick1\ndump\n");
    const std::string frame = Lines({R"(frame 16 472 120 280 "Keyflick")", "client 112 252", kMenuDump});
    EXPECT_EQ(run.out, Lines({kSelecting}) + frame + Lines({"target none", "selecting YES", "pointer selection"}) +
                           frame + Lines({"target editor", "selecting YES", Chosen("editor")}) + frame +
                           Lines({"target editor", "selecting NO", kShutdown}));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace kf::e2e
