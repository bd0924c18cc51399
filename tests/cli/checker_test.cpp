// checker_test.cpp - keyflick --check over small profiles: the lines it prints (the
// pad's own messages, then the warnings for what reads as a mistake) and its status.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "cli/profile_checker.h"
#include "tests/support/case_name.h"
#include "tests/support/files.h"

namespace kf::test {
namespace {

// Runs the profile checker on small files and compares its printed lines, its error text and its
// status. Each row of kCheckCases passes through the Checker test, which writes the bytes to a
// temporary file and calls RunCheck. RunCheck catches both output streams in memory and cuts the
// standard one into lines. The tests after the table set up what a row cannot: a code page from
// the environment, several files at once, and a keyboard layout. The environment is shared by the
// whole process, so tests that depend on the code page variable set or clear it themselves.
struct CheckCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // what follows "PROFILE:"
    int status;
};

// GoogleTest finds this by its name and argument types and uses it to describe the parameter;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// The output of a check, cut into lines.
struct Output {
    std::vector<std::string> out;
    std::string err;
    int status;
};

// A line counts only once its '\n' is found: "a\nb\n" gives two lines, an empty text gives none,
// and characters after the last '\n' are left out.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// With keys left null the checker is told of no keyboard layout, so the tests that do not concern
// layouts omit it.
Output RunCheck(const std::vector<std::string>& names, const cli::DesktopKeys* keys = nullptr) {
    char* out_text = nullptr;
    char* err_text = nullptr;
    size_t out_size = 0, err_size = 0;
    // The stream allocates and grows the buffer itself. The pointer and the size are settled only
    // by a flush or a close, so both streams are closed before the text is read, and the buffers
    // are then released with free.
    std::FILE* out = open_memstream(&out_text, &out_size);
    std::FILE* err = open_memstream(&err_text, &err_size);
    int status = cli::CheckProfiles(names, out, err, keys);
    std::fclose(out);
    std::fclose(err);
    Output o{Lines(std::string(out_text, out_size)), std::string(err_text, err_size), status};
    std::free(out_text);
    std::free(err_text);
    return o;
}

// Longer than the 255 characters the pad takes as one line, so that a prompt made of it is split.
const std::string k300(300, 'p');

const CheckCase kCheckCases[] = {
    {"a clean profile",
     "* mine\nnoprompt \nwidth 200\nkey Esc 2 0x01011006 0x000F011B 0x01011146 -1\n"
     "string Save 1 0 :w\n",
     {},
     0},
    {"a bare keyword swallowed by the line end",
     "noprompt\n",
     {"1: Unknown Profile keyword, Line number 1: noprompt\\n",
      "1: warning: \"noprompt\" is followed by the line end, which the pad reads as part of the word: write a "
      "blank after it (\"noprompt \")"},
     1},
    {"the same with CR LF, which reads as LF",
     "nofocus\r\n",
     {"1: Unknown Profile keyword, Line number 1: nofocus\\n",
      "1: warning: \"nofocus\" is followed by the line end, which the pad reads as part of the word: write a "
      "blank after it (\"nofocus \")"},
     1},
    {"a keyword with a value alone on its line",
     "width\n",
     {"1: Unknown Profile keyword, Line number 1: width\\n",
      "1: warning: \"width\" is followed by the line end, without its value"},
     1},
    {"a bare keyword on the last line without line end is found", "width 90\nnoprompt", {}, 0},
    {"a follow-up that is not a number",
     "string Name 1 Jane Doe\n",
     {"1: warning: the follow-up \"Jane\" is not a number: the pad reads it as 0, and the text begins after it: "
      "\"Doe\""},
     0},
    {"numbers with junk, beyond 16 bits, or none",
     "width 12px\nheight 70000\nrows -3\nfont x\n",
     {"1: warning: the width \"12px\" is not a number: the pad reads it as 12",
      "2: warning: the height 70000 does not fit in 16 bits: the pad reads it as 4464",
      "4: warning: the font \"x\" is not a number: the pad reads it as 0"},
     0},
    {"key values: beyond 31 bits, a bad digit; octal and -1 read as written",
     "key A 21 0xFFFFFFFF 0x1G 08 0101\nkey B 22 -1 0x7FFFFFFF 0 1\n",
     {"1: warning: the value 0xFFFFFFFF lies beyond 0x7FFFFFFF: the pad reads it as 0x7FFFFFFF (a value with the "
      "top bit set is written as a negative number: -1 for 0xFFFFFFFF)",
      "1: warning: the value \"0x1G\" is not a number: the pad reads it as 0x00000001",
      "1: warning: the value \"08\" is not a number: the pad reads it as 0x00000000"},
     0},
    {"a label and a title that are cut",
     "key DeleteLine 2 1 2 3 4\ntitlebar " + std::string(45, 't') + "\n",
     {"1: warning: the label \"DeleteLine\" is longer than 8 characters: it shows as \"DeleteLi\"",
      "2: warning: the title is longer than 39 characters: it shows as \"" + std::string(39, 't') + "\""},
     0},
    {"a blank after the last number",
     "width 100 \n",
     {"1: Invalid number of parms, Line number 1: width 100 \\n",
      "1: warning: a blank before the line end counts as one more word"},
     1},
    {"a tab between the words",
     "width\t100\nkey Esc\t1 2 3 4 5\n",
     {"1: Unknown Profile keyword, Line number 1: width\\t100\\n",
      "1: warning: a tab follows \"width\": only blanks separate words",
      "2: Invalid number of parms, Line number 2: key Esc\\t1 2 3 4 5\\n",
      "2: warning: a tab is not a blank: only blanks separate words"},
     1},
    {"a comment after a blank",
     " * note\n",
     {"1: Unknown Profile keyword, Line number 1:  * note\\n",
      "1: warning: a comment starts with \"*\" in the very first column; after a blank it is read as a keyword"},
     1},
    {"UTF-8 text, with the code page, each character and iconv",
     "string Cafe 1 0 café crème\n",
     {"1: warning: the text is UTF-8, but the pad reads it in code page 850: \"é\" becomes \"├®\", \"è\" becomes "
      "\"├¿\"",
      "1: warning: to write the file in code page 850: iconv -f UTF-8 -t CP850 'PROFILE' > 'PROFILE.850'"},
     0},
    {"UTF-8 with a character that the code page lacks",
     "titlebar 5 €\nprompt Prix en €\n",
     {"1: warning: the title is UTF-8, but the pad reads it in code page 850: \"€\" becomes \"Ôé¼\"",
      "1: warning: to write the file in code page 850: iconv -f UTF-8 -t CP850//TRANSLIT 'PROFILE' > "
      "'PROFILE.850' (code page 850 has no \"€\": //TRANSLIT puts the nearest characters in their place, or name "
      "another code page: Keyflick.codePage on X11, KEYFLICK_CODE_PAGE on Wayland)",
      "2: warning: the prompt is UTF-8, but the pad reads it in code page 850: \"€\" becomes \"Ôé¼\""},
     0},
    {"text of a single-byte code page is no UTF-8", "string Caf\x82 1 0 caf\x82\n", {}, 0},
    {"a string of 77 characters",
     "string Long 1 0 " + std::string(77, 's') + "\nwidth 5\n",
     {"1: STRING too long in profile, Line number 1: string Long 1 0 " + std::string(77, 's') + "\\n",
      "1: warning: the text is 77 characters long; a string types at most 76",
      "1: warning: the pad reads no line after this one"},
     1},
    {"a string on the last line without its line end",
     "string Abc 1 0 abc",
     {"1: warning: the file's last line has no line end, so the last character of the text (\"c\") is not typed"},
     0},
    {"numb after rows",
     "numb 12\nrows 3\nnumb 20\n",
     {"3: warning: numb comes after rows: the columns stay as rows worked them out for the buttons before; write "
      "numb before rows"},
     0},
    {"a pause beyond its range",
     "pause 600\npause -3\n",
     {"1: warning: the pause 600 lies outside 0 to 500: the pad pauses 500 ms",
      "2: warning: the pause -3 lies outside 0 to 500: the pad pauses 0 ms"},
     0},
    {"follow-ups that press nothing; one defined later is fine",
     "string A 1 98 x\nstring B 2 200 y\nstring C 3 99 z\nkey Enter 99 0x1C011006 0x001E1C0D 0x1C011146 0x001E1C0D\n",
     {"1: warning: the follow-up 98 is a button that no line defines: nothing is pressed after the text",
      "2: warning: the follow-up 200 names no button: nothing is pressed after the text"},
     0},
    {"a line longer than 255 characters",
     "prompt " + k300 + "\n",
     {"1: warning: the line is longer than 255 characters: the pad reads what follows its 255th as line 2",
      "2: Unknown Profile keyword, Line number 2: " + k300.substr(248) + "\\n"},
     1},
    {"a stop ends the report",
     "key X 0 1 2 3 4\nfrobnicate\n",
     {"1: Button Limit exceeded, Line number 1", "1: warning: the pad reads no line after this one"},
     1},
    {"an invalid string button: the line changes nothing",
     "string X 200 0 text\n",
     {"1: STRING keyword contains invalid button number, Line number 1"},
     1},
};

// The empty class gives TEST_P its suite name and access to the row through GetParam.
class Checker : public testing::TestWithParam<CheckCase> {};

TEST_P(Checker, PrintsThePadsMessagesThenTheWarningsOfEachLine) {
    const CheckCase& c = GetParam();
    TempDir dir;
    std::string file = dir.Write("pad.kfp", c.bytes);
    std::vector<std::string> want;
    for (std::string line : c.lines) {
        // A line can name the file twice, as in the iconv command, so the loop goes on until no
        // PROFILE is left. Each search starts again at the beginning, so the path put in must not
        // contain that word itself. The path in front of the line is added afterwards.
        for (size_t at; (at = line.find("PROFILE")) != std::string::npos;) line.replace(at, 7, file);
        want.push_back(file + ":" + line);
    }
    // The expected lines name code page 850, so a value inherited from the shell that runs the
    // tests must not reach the checker.
    unsetenv("KEYFLICK_CODE_PAGE");
    Output o = RunCheck({file});
    EXPECT_EQ(o.out, want);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, c.status);
}

// Each row becomes a test of its own, so a new case needs only a new row in the table.
INSTANTIATE_TEST_SUITE_P(Profiles, Checker, testing::ValuesIn(kCheckCases), CaseName());

// The code page of the report is the one the Wayland display takes from the same variable.
TEST(CheckerCodePage, IsKeyflickCodePageWhenSet) {
    TempDir dir;
    std::string file = dir.Write("pad.kfp", "string Euro 1 0 €\n");
    setenv("KEYFLICK_CODE_PAGE", "8859-15", 1);
    Output o = RunCheck({file});
    // Cleared before the first assertion, because a failing ASSERT leaves the test at once and
    // would hand the setting on to later tests.
    unsetenv("KEYFLICK_CODE_PAGE");
    // ASSERT and not EXPECT, since the next lines read elements 0 and 1.
    ASSERT_EQ(o.out.size(), 2u);
    // "€" is the bytes E2 82 AC in UTF-8. Read one by one in 8859-15 they give "â", the
    // replacement character, and "¬".
    EXPECT_EQ(o.out[0], file +
                            ":1: warning: the text is UTF-8, but the pad reads it in code page 8859-15: \"€\" "
                            "becomes \"â\uFFFD¬\"");  // 0x82 is no character there
    // The setting has no "ISO-" in front, but the suggested command carries the full name that
    // iconv takes.
    EXPECT_NE(o.out[1].find("iconv -f UTF-8 -t ISO-8859-15 '"), std::string::npos) << o.out[1];
}

// Several profiles: each reported, and the status is the worst: 2 for one that cannot
// be read, which is said on standard error with the reason.
TEST(CheckerStatus, IsTheWorstOfSeveralProfilesAndNamesWhatCannotBeRead) {
    TempDir dir;
    std::string good = dir.Write("good.kfp", "noprompt \n");
    std::string bad = dir.Write("bad.kfp", "frobnicate 1\n");
    std::string missing = dir.File("missing.kfp");
    // The directory and the missing file stand last, after a profile with a mistake, so the run
    // meets statuses 0, 1 and 2 together.
    Output o = RunCheck({good, bad, dir.path(), missing});
    // The good profile prints nothing, and the unreadable ones appear only on standard error, in
    // the order of the arguments.
    EXPECT_EQ(o.out, std::vector<std::string>{bad + ":1: Unknown Profile keyword, Line number 1: frobnicate 1\\n"});
    EXPECT_EQ(o.err, "keyflick: cannot read the profile \"" + dir.path() +
                         "\": it is a directory\n"
                         "keyflick: cannot read the profile \"" +
                         missing + "\": no such file\n");
    EXPECT_EQ(o.status, 2);
    // Without the unreadable names the worst is the unknown keyword, 1; without that profile too
    // it is 0.
    EXPECT_EQ(RunCheck({good, bad}).status, 1);
    EXPECT_EQ(RunCheck({good}).status, 0);
}

// Where the pad knows the desktop's layout (KWin), a string's characters that the layout
// lacks are named, each once, in the order of the text; other lines and a layout that
// has every character give no warning.
TEST(CheckerLayout, NamesTheCharactersOfAStringThatTheLayoutLacks) {
    // The literal below is cut before "b" because a hex escape takes in each hex digit that
    // follows: "\x82b" would be read as one escape and not as two characters.
    TempDir dir;
    // code page 850: 0x82 é, 0xE1 ß, 0x8F Å
    std::string file = dir.Write("pad.kfp",
                                 "titlebar \x82t\x82\nstring Mix 1 0 a\x82"
                                 "b\xE1\x82 c\nstring Ok 2 0 plain\n"
                                 "string Ctl 3 0 x\x01\x8F\n");
    unsetenv("KEYFLICK_CODE_PAGE");
    // Keysyms of Latin-1 characters equal their character codes, so this layout lacks 0x80 to
    // 0xFF, among them "é" (0xE9), "ß" (0xDF) and "Å" (0xC5). Values above 0xFF count as present,
    // which covers keys such as Return (0xFF0D).
    const cli::DesktopKeys us{"English (US)", [](uint32_t keysym) { return keysym < 0x80 || keysym > 0xFF; }};
    Output o = RunCheck({file}, &us);
    EXPECT_EQ(o.out, (std::vector<std::string>{
                         file + ":2: warning: the keyboard layout in use (English (US)) has no key for \"é\", \"ß\": "
                                "on this desktop a press types the text up to the first of them and stops there",
                         file + ":4: warning: the keyboard layout in use (English (US)) has no key for \"Å\": on "
                                "this desktop a press types the text up to the first of them and stops there"}));
    // A character that the layout lacks is a warning and no error, so the status stays 0.
    EXPECT_EQ(o.status, 0);
    const cli::DesktopKeys all{"everything", [](uint32_t) { return true; }};
    // The same file gives no output when the layout has each character, nor when no layout is
    // passed. So the warnings above come from the layout alone.
    EXPECT_EQ(RunCheck({file}, &all).out, std::vector<std::string>{});
    EXPECT_EQ(RunCheck({file}).out, std::vector<std::string>{});
}

}  // namespace
}  // namespace kf::test
