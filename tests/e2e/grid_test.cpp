// grid_test.cpp - the push buttons' cells for given client sizes and grids, buttons
// past the grid, no buttons at all, the fonts, and grids that a profile leaves with
// rows or cols below 1.
#include <cstdio>
#include <iterator>

#include "tests/e2e/pad_case.h"

namespace kf::e2e {
namespace {

class Grid : public ::testing::TestWithParam<PadCase> {};

TEST_P(Grid, PrintsExactly) { ExpectPad(GetParam()); }

const std::string kTail = Lines({kMenuDump, "target none", "selecting YES", kShutdown});

// The dump after start-up (and maybe a resize) of a pad without a prompt.
std::string Dumped(const std::string& frame, const std::string& client, const std::string& buttons) {
    return Lines({kSelecting, frame, client}) + buttons + kTail;
}
const std::string kDefaultFrame = R"(frame 16 472 120 280 "Keyflick")";

// The label of a button that the profile left blank, and the default font.
std::string Blank(int n, int x, int y, int w, int h) {
    char line[96];
    std::snprintf(line, sizeof line, R"(button %d %d %d %d %d "        " "12.System Proportional")", n, x, y, w, h);
    return line;
}

// The cells of the built-in buttons in a client of 100 x 250: 10 x 2 cells of 50 x 25
// from the top-left corner.
const char* const kCells100x250[] = {
    R"(button 1 0 225 50 25 "PF1" "12.System Proportional")",
    R"(button 2 50 225 50 25 "PF2" "12.System Proportional")",
    R"(button 3 0 200 50 25 "PF3" "12.System Proportional")",
    R"(button 4 50 200 50 25 "PF4" "12.System Proportional")",
    R"(button 5 0 175 50 25 "PF5" "12.System Proportional")",
    R"(button 6 50 175 50 25 "PF6" "12.System Proportional")",
    R"(button 7 0 150 50 25 "PF7" "12.System Proportional")",
    R"(button 8 50 150 50 25 "PF8" "12.System Proportional")",
    R"(button 9 0 125 50 25 "PF9" "12.System Proportional")",
    R"(button 10 50 125 50 25 "PF10" "12.System Proportional")",
    R"(button 11 0 100 50 25 "PF11" "12.System Proportional")",
    R"(button 12 50 100 50 25 "PF12" "12.System Proportional")",
    R"(button 13 0 75 50 25 "Esc" "12.System Proportional")",
    R"(button 14 50 75 50 25 "PgUp" "12.System Proportional")",
    R"(button 15 0 50 50 25 "Enter" "12.System Proportional")",
    R"(button 16 50 50 50 25 "PgDn" "12.System Proportional")",
    R"(button 17 0 25 50 25 "Up" "12.System Proportional")",
    R"(button 18 50 25 50 25 "Right" "12.System Proportional")",
    R"(button 19 0 0 50 25 "Left" "12.System Proportional")",
    R"(button 20 50 0 50 25 "Down" "12.System Proportional")",
};
const std::string k100x250Frame = R"(frame 16 474 108 278 "Keyflick")";

// The dump lines of buttons 1 to n of kCells100x250.
std::string Cells100x250(size_t n) {
    std::string out;
    for (size_t i = 0; i < n && i < std::size(kCells100x250); ++i) out += std::string(kCells100x250[i]) + "\n";
    return out;
}

const PadCase kGridCases[] = {
    {"client 100 x 250", "noprompt \n", "size 100 250\ndump\n",
     Dumped(k100x250Frame, "client 100 250", Cells100x250(20))},
    // 52 x 25: a strip 1 pixel wide at the right and 6 pixels high at the bottom stays white.
    {"client 105 x 256", "noprompt \n", "size 105 256\ndump\n",
     Dumped(R"(frame 16 468 113 284 "Keyflick")", "client 105 256",
            Lines({
                R"(button 1 0 231 52 25 "PF1" "12.System Proportional")",
                R"(button 2 52 231 52 25 "PF2" "12.System Proportional")",
                R"(button 3 0 206 52 25 "PF3" "12.System Proportional")",
                R"(button 4 52 206 52 25 "PF4" "12.System Proportional")",
                R"(button 5 0 181 52 25 "PF5" "12.System Proportional")",
                R"(button 6 52 181 52 25 "PF6" "12.System Proportional")",
                R"(button 7 0 156 52 25 "PF7" "12.System Proportional")",
                R"(button 8 52 156 52 25 "PF8" "12.System Proportional")",
                R"(button 9 0 131 52 25 "PF9" "12.System Proportional")",
                R"(button 10 52 131 52 25 "PF10" "12.System Proportional")",
                R"(button 11 0 106 52 25 "PF11" "12.System Proportional")",
                R"(button 12 52 106 52 25 "PF12" "12.System Proportional")",
                R"(button 13 0 81 52 25 "Esc" "12.System Proportional")",
                R"(button 14 52 81 52 25 "PgUp" "12.System Proportional")",
                R"(button 15 0 56 52 25 "Enter" "12.System Proportional")",
                R"(button 16 52 56 52 25 "PgDn" "12.System Proportional")",
                R"(button 17 0 31 52 25 "Up" "12.System Proportional")",
                R"(button 18 52 31 52 25 "Right" "12.System Proportional")",
                R"(button 19 0 6 52 25 "Left" "12.System Proportional")",
                R"(button 20 52 6 52 25 "Down" "12.System Proportional")",
            }))},
    // The count raised without the grid set again: buttons 21 to 30 go on into rows 11
    // to 15, below the client's bottom edge.
    {"30 buttons in a 10 x 2 grid", "noprompt \nnumb 30\n", "size 100 250\ndump\n",
     Dumped(k100x250Frame, "client 100 250",
            Cells100x250(20) + Lines({Blank(21, 0, -25, 50, 25), Blank(22, 50, -25, 50, 25), Blank(23, 0, -50, 50, 25),
                                      Blank(24, 50, -50, 50, 25), Blank(25, 0, -75, 50, 25), Blank(26, 50, -75, 50, 25),
                                      Blank(27, 0, -100, 50, 25), Blank(28, 50, -100, 50, 25),
                                      Blank(29, 0, -125, 50, 25), Blank(30, 50, -125, 50, 25)}))},
    // Button 15 sits alone in the left cell of row 8; the rest stays white.
    {"15 buttons in a 10 x 2 grid", "noprompt \nnumb 15\n", "size 100 250\ndump\n",
     Dumped(k100x250Frame, "client 100 250", Cells100x250(15))},
    // No push button at all, so pressing one is refused as an unusable action.
    {"numbuts 0", "noprompt \nnumb 0\n", "dump\npress 1\n", Dumped(kDefaultFrame, "client 112 252", ""), {2}},
    {"the grid follows every resize", "noprompt \nnumb 3\nrows 3\n", "size 30 90\ndump\nsize 31 92\ndump\n",
     Lines({kSelecting, R"(frame 16 634 38 118 "Keyflick")", "client 30 90",
            R"(button 1 0 60 30 30 "PF1" "12.System Proportional")",
            R"(button 2 0 30 30 30 "PF2" "12.System Proportional")",
            R"(button 3 0 0 30 30 "PF3" "12.System Proportional")", kMenuDump, "target none", "selecting YES",
            R"(frame 16 632 39 120 "Keyflick")", "client 31 92",
            R"(button 1 0 62 31 30 "PF1" "12.System Proportional")",
            R"(button 2 0 32 31 30 "PF2" "12.System Proportional")",
            R"(button 3 0 2 31 30 "PF3" "12.System Proportional")"}) +
         kTail},
    // Narrower than cols and lower than rows: cells of width and height 0.
    {"client smaller than the grid", "noprompt \nnumb 3\n", "size 1 5\ndump\n",
     Dumped(R"(frame 16 719 9 33 "Keyflick")", "client 1 5",
            Lines({
                R"(button 1 0 5 0 0 "PF1" "12.System Proportional")",
                R"(button 2 0 5 0 0 "PF2" "12.System Proportional")",
                R"(button 3 0 5 0 0 "PF3" "12.System Proportional")",
            }))},

    // A profile may leave rows or cols below 1; the layout takes them as 1.
    {"rows 0 is laid out as one row", "noprompt \nnumb 4\nrows 0\n", "dump\n",
     Dumped(kDefaultFrame, "client 112 252",
            Lines({
                R"(button 1 0 0 56 252 "PF1" "12.System Proportional")",
                R"(button 2 56 0 56 252 "PF2" "12.System Proportional")",
                R"(button 3 0 -252 56 252 "PF3" "12.System Proportional")",
                R"(button 4 56 -252 56 252 "PF4" "12.System Proportional")",
            }))},
    // rows worked out while there were no buttons gives cols 0.
    {"cols 0 is laid out as one column", "noprompt \nnumb 0\nrows 5\nnumb 3\n", "dump\n",
     Dumped(kDefaultFrame, "client 112 252",
            Lines({
                R"(button 1 0 202 112 50 "PF1" "12.System Proportional")",
                R"(button 2 0 152 112 50 "PF2" "12.System Proportional")",
                R"(button 3 0 102 112 50 "PF3" "12.System Proportional")",
            }))},
    {"negative rows and cols", "noprompt \nnumb 3\nrows -2\n", "dump\n",
     Dumped(kDefaultFrame, "client 112 252",
            Lines({
                R"(button 1 0 0 112 252 "PF1" "12.System Proportional")",
                R"(button 2 0 -252 112 252 "PF2" "12.System Proportional")",
                R"(button 3 0 -504 112 252 "PF3" "12.System Proportional")",
            }))},
};

INSTANTIATE_TEST_SUITE_P(Pad, Grid, ::testing::ValuesIn(kGridCases), CaseName());

// Every font number: 1 to 8 choose their font, anything else the default.
struct FontCase {
    const char* font_line;
    const char* font_text;
};
const FontCase kFontCases[] = {
    // profile line  font of every button
    {"font 1\n", "8.Helv"},
    {"font 2\n", "8.Courier"},
    {"font 3\n", "10.Courier"},
    {"font 4\n", "10.System Monospaced"},
    {"font 5\n", "12.System Monospaced"},
    {"font 6\n", "14.Helv"},
    {"font 7\n", "18.Helv"},
    {"font 8\n", "24.Helv"},
    {"font 0\n", "12.System Proportional"},
    {"font 9\n", "12.System Proportional"},
    {"font 99\n", "12.System Proportional"},
    {"font -1\n", "12.System Proportional"},
    {"", "12.System Proportional"},
};

class Fonts : public ::testing::TestWithParam<FontCase> {};

TEST_P(Fonts, EveryButtonGetsTheFont) {
    const FontCase& c = GetParam();
    std::string profile = std::string("noprompt \nnumb 2\n") + c.font_line;
    SimRun run = RunSim(profile.c_str(), "dump\n");
    std::string font = std::string("\"") + c.font_text + "\"";
    EXPECT_EQ(run.out,
              Dumped(kDefaultFrame, "client 112 252",
                     Lines({R"(button 1 0 227 56 25 "PF1" )" + font, R"(button 2 56 227 56 25 "PF2" )" + font})));
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Pad, Fonts, ::testing::ValuesIn(kFontCases));

}  // namespace
}  // namespace kf::e2e
