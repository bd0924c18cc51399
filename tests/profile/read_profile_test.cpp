// Reading a profile: line ends, Ctrl-Z, chunks of 255 characters, NUL bytes, skipped
// lines, the line number, the word rules that decide whether a keyword is found, the
// two stops, the result, and the message buffer.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "model/pad_model.h"
#include "tests/profile/profile_fixture.h"

namespace kf::test {
namespace {

// Feeds whole profiles to ReadProfile and checks three things for each: the result, the messages
// in order, and the settings left in the global pad model. Most cases are table rows run by
// ReadProfileTest, which writes the bytes to a file, reads it, and then compares result, trace and
// model. The tests at the end need more than one read, a path that can't be read, or another owner
// window, and so set up their own files and resets.
struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> trace;  // the messages shown, in order
    SHORT result;
    std::function<void()> check;  // what the profile must have set
};

// Lets GoogleTest name a failing case instead of printing the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// For profiles that must set nothing: the defaults of three settings that the rows' keywords could
// have changed.
void Unchanged() {
    EXPECT_EQ(winW, 120);
    EXPECT_EQ(winH, 280);
    EXPECT_EQ(promptflag, 1);
}

const std::string k248(248, 'p');  // "prompt " and these make a 255-character chunk

const ReadCase kReadCases[] = {
    {"empty file", "", {}, 0, Unchanged},
    {"comments, empty and short lines", "* a comment\n\n*\nx\n\r\nab", {}, 0, Unchanged},
    {"CR LF reads as LF",
     "width 100\r\nheight 50\r\ntitlebar Hi\r\n",
     {},
     1,
     [] {
         EXPECT_EQ(winW, 100);
         EXPECT_EQ(winH, 50);
         EXPECT_STREQ(szTitle, "Hi");
     }},
    {"a lone CR stays in the line",
     "titlebar a\rb\nprompt x\r\r\n",
     {},
     1,
     [] {
         EXPECT_STREQ(szTitle, "a\rb");
         // Only the CR directly before the LF is dropped, so one of the two stays in the prompt.
         // The title keeps its CR because it stands inside the text.
         EXPECT_STREQ(promptmsg, "x\r\n");
     }},
    {"Ctrl-Z ends the file, its line without LF",
     "width 100\nheight 50\x1Awidth 7\nbogus 1\n",
     {},
     1,
     [] {
         // "width 7" behind the Ctrl-Z would have changed this, and "bogus 1" would have shown a
         // message.
         EXPECT_EQ(winW, 100);
         EXPECT_EQ(winH, 50);
     }},
    {"255 characters and LF: the lone LF is a counted line",
     "prompt " + k248 + "\nbogus x\n",
     {Msg("Unknown Profile keyword, Line number 3: bogus x\\n")},
     0,
     [] { EXPECT_EQ(std::string(promptmsg), k248); }},
    {"a CR LF across the 255th character is one line end",
     "prompt " + k248.substr(1) + "\r\nbogus x\n",
     {Msg("Unknown Profile keyword, Line number 2: bogus x\\n")},
     0,
     [] { EXPECT_EQ(std::string(promptmsg), k248.substr(1) + "\n"); }},
    {"300 characters arrive as 255 and 45 plus LF",
     "prompt " + k248 + "width " + std::string(37, '0') + "77\n",
     {},
     1,
     [] {
         // The first chunk is "prompt " and the 248 characters, so the prompt has no LF. The rest,
         // 6 + 37 + 2 = 45 characters and the LF, is looked up as a line of its own, and its zeros
         // don't make the number octal.
         EXPECT_EQ(std::string(promptmsg), k248);
         EXPECT_EQ(winW, 77);
     }},
    {"a NUL byte ends the line's text",
     std::string("width 55\0garbage 1 2\nheight 66\ntitlebar ab\0cd\n", 42),
     {},
     1,
     [] {
         // Had the text behind the NUL counted, the line would have had too many words for width
         // and shown a message.
         EXPECT_EQ(winW, 55);
         EXPECT_EQ(winH, 66);
         EXPECT_STREQ(szTitle, "ab");
     }},
    {"last line without LF",
     "width 90\nnoprompt",
     {},
     1,
     [] {
         EXPECT_EQ(winW, 90);
         // At the end of the file no LF sticks to the word, so the keyword is found without a
         // blank after it.
         EXPECT_EQ(promptflag, 0);
     }},
    {"the line number counts comments and empty lines",
     "* c\n\nz\nfoo bar\n",
     {Msg("Unknown Profile keyword, Line number 4: foo bar\\n")},
     0,
     Unchanged},
    {"an asterisk after a blank is no comment",
     " *note\n",
     {Msg("Unknown Profile keyword, Line number 1:  *note\\n")},
     0,
     Unchanged},
    {"two characters and LF are no short line",
     "ab\n",
     {Msg("Unknown Profile keyword, Line number 1: ab\\n")},
     0,
     Unchanged},
    {"two blanks and LF are one word", "  \n", {Msg("Unknown Profile keyword, Line number 1:   \\n")}, 0, Unchanged},
    {"keywords in any case",
     "WIDTH 90\nNoPrompt \nheIGHT 70\n",
     {},
     1,
     [] {
         EXPECT_EQ(winW, 90);
         EXPECT_EQ(winH, 70);
         EXPECT_EQ(promptflag, 0);
     }},
    {"a keyword with its LF is unknown",
     "noprompt\n",
     {Msg("Unknown Profile keyword, Line number 1: noprompt\\n")},
     0,
     Unchanged},
    {"a keyword and a blank is found", "noprompt \n", {}, 1, [] { EXPECT_EQ(promptflag, 0); }},
    {"a tab does not separate words",
     "width\t100\n",
     {Msg("Unknown Profile keyword, Line number 1: width\\t100\\n")},
     0,
     Unchanged},
    {"leading blanks are skipped", "   width 100\n", {}, 1, [] { EXPECT_EQ(winW, 100); }},
    {"a blank after an exact last word fails its count",
     "width 100 \n",
     {Msg("Invalid number of parms, Line number 1: width 100 \\n")},
     1,
     Unchanged},
    {"a percent sign in a line is shown as it stands",
     "%s%n%d 100\n",
     {Msg("Unknown Profile keyword, Line number 1: %s%n%d 100\\n")},
     0,
     Unchanged},
    {"result follows the last line looked up",
     "bogus x\nwidth 100\n",
     {Msg("Unknown Profile keyword, Line number 1: bogus x\\n")},
     1,
     [] { EXPECT_EQ(winW, 100); }},
    {"key button limit stops reading, earlier lines stay",
     "width 100\nkey X 0 1 2 3 4\nheight 5\n",
     {Msg("Button Limit exceeded, Line number 2")},
     0,
     [] {
         EXPECT_EQ(winW, 100);
         EXPECT_EQ(winH, 280);
     }},
    {"key button 128 stops as well",
     "key X 128 1 2 3 4\nwidth 5\n",
     {Msg("Button Limit exceeded, Line number 1")},
     0,
     [] { EXPECT_EQ(winW, 120); }},
    {"a too long string stops reading",
     "string S 30 0 " + std::string(77, 'a') + "\nwidth 5\n",
     {Msg("STRING too long in profile, Line number 1: string S 30 0 " + std::string(77, 'a') + "\\n")},
     0,
     [] {
         EXPECT_EQ(winW, 120);
         // The button is written before the reading stops, with its full count of 77.
         EXPECT_EQ(btable[30].mp1u, 77u);
     }},
};

class ReadProfileTest : public ProfileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadProfileTest, ReadsAsTheLineRulesSay) {
    const ReadCase& c = GetParam();
    // Read must come first, since trace and model are its side effects.
    EXPECT_EQ(Read(c.bytes), c.result);
    EXPECT_EQ(Trace(), c.trace);
    c.check();
}

INSTANTIATE_TEST_SUITE_P(Lines, ReadProfileTest, ::testing::ValuesIn(kReadCases), CaseName());

using ReadProfileFiles = ProfileTest;

TEST_F(ReadProfileFiles, CrLfFileReadsExactlyAsTheLfFile) {
    // Mixes blanks inside and at the end of texts with a number line and a key line; "bad" adds a
    // message, so the two traces compared are not merely both empty.
    const std::string lf = "width 100\nstring Hi 30 15 a b  c \nprompt Pick one \nkey K 31 0x41 1 2 3\nbad\n";
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Read(lf);
    std::vector<std::string> lfTrace = Trace();
    ModelSnapshot afterLf;
    afterLf.Take();
    // Guards the comparison below, which two reads that did nothing would pass as well.
    ASSERT_EQ(winW, 100);

    // Back to the start state, or values left by the first read would hide a line that the second
    // failed to apply.
    LoadState().Restore();
    SetDefaultButtons();
    sim::Reset();
    Read(crlf);
    ModelSnapshot afterCrLf;
    afterCrLf.Take();
    EXPECT_EQ(Trace(), lfTrace);
    EXPECT_TRUE(afterLf.SameAs(afterCrLf));
}

TEST_F(ReadProfileFiles, MessageLongerThanItsBufferIsCut) {
    std::string line = "bogus" + std::string(249, 'z') + "\n";  // 255 characters
    Read(line);
    std::string full = "Unknown Profile keyword, Line number 1: " + line;
    // The words before the line take 40 characters, so 215 of its 255 fit. The LF is among those
    // cut off, hence no \n in the expected message.
    std::string cut = full.substr(0, 255);
    EXPECT_EQ(Trace(), std::vector<std::string>{Msg(cut)});
}

TEST_F(ReadProfileFiles, DirectoryOrMissingFileIsReportedOnce) {
    // One path exists but is no file, the other does not exist; both give the same single message
    // and result 0.
    for (const std::string& name : {dir.path(), dir.path() + "/missing.pro"}) {
        SCOPED_TRACE(name);
        sim::ClearTrace();
        EXPECT_EQ(ReadProfile(HWND_DESKTOP, name.c_str()), 0);
        EXPECT_EQ(Trace(), std::vector<std::string>{Msg("Unable to read profile.  Using programmed defaults.")});
    }
}

TEST_F(ReadProfileFiles, MessagesAreOwnedByTheGivenWindow) {
    HWND owner = sim::DeclareWindow("starter", 0, 0, 10, 10);
    std::string file = dir.Write("p.pro", "bogus x\n");
    ReadProfile(owner, file.c_str());
    // Spelled out because Msg names the desktop as owner. In the raw string \n stays a backslash
    // and an n, as the trace writes an LF.
    EXPECT_EQ(Trace(),
              std::vector<std::string>{R"(msgbox starter "Unknown Profile keyword, Line number 1: bogus x\n")"});
}

}  // namespace
}  // namespace kf::test
