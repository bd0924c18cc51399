// The twelve keywords: what each writes, its word-count test, its limits and messages.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "model/pad_model.h"
#include "tests/profile/profile_fixture.h"

namespace kf::test {
namespace {

// Runs small profiles through the reader and checks what they leave in the global pad model:
// settings, btable records and strtable entries. A table row gives the profile's bytes, the
// message lines expected in order, and a check to run after the read; KeywordTest reads the bytes,
// compares the trace and calls that check. The last two tests go a step further and press the
// button their profile defined, so that reader and sender are seen to agree on the layout of a
// record.
struct KeywordCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> trace;  // the messages shown, in order
    std::function<void()> check;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of dumping
// the struct's bytes.
void PrintTo(const KeywordCase& c, std::ostream* os) { *os << c.name; }

// Takes the line without its LF and adds it in the trace's spelling, so it suits only lines that
// end in LF.
std::string Parms(int line, const std::string& text) {
    return Msg("Invalid number of parms, Line number " + std::to_string(line) + ": " + text + "\\n");
}

// Compares the label through its terminator only; bytes between that and label[8] are not looked
// at, so a case that cares about them compares the field itself. The expected label may have at
// most 8 characters, since label[8] must be zero.
void ExpectRecord(SHORT n, const char* label, ULONG mp1d, ULONG mp2d, ULONG mp1u, ULONG mp2u) {
    const BUTTONDEF& r = btable[n];
    EXPECT_EQ(std::memcmp(r.label, label, std::strlen(label) + 1), 0) << r.label;
    EXPECT_EQ(r.label[8] | r.label[9], 0);
    EXPECT_EQ(r.mp1d, mp1d);
    EXPECT_EQ(r.mp2d, mp2d);
    EXPECT_EQ(r.mp1u, mp1u);
    EXPECT_EQ(r.mp2u, mp2u);
}

// Copies len raw characters without stopping at LF or NUL, which lets a case see what lies behind
// the current text.
std::string Chars(SHORT n, size_t len) { return std::string(strtable[n].chars, len); }

void ExpectScansOf(SHORT n, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(strtable[n].scans[i], scancodes[static_cast<UCHAR>(text[i])]) << i;
}

// The title cases keep its first 39 characters, which end after "thirty".
const std::string k45 = "A title that is much longer than thirty-nine";  // 44 characters
// The two lengths on either side of the string limit: 76 characters are accepted, 77 stop the
// reading. These constants must stay above the table, because objects in one source file are
// initialized in the order of their definition and the rows use them.
const std::string k76(76, 'v');
const std::string k77(77, 'w');

// Rows are independent, each starting from the default model. In the "key" rows the limit
// 0x7FFFFFFF applies to the magnitude before the sign: -0x80000000 becomes -0x7FFFFFFF, stored as
// 0x80000001, while -1 is stored as 0xFFFFFFFF.
const KeywordCase kKeywordCases[] = {
    // ---- numbers without a range test ----
    {"width height font",
     "width 100\nheight 90\nfont 3\n",
     {},
     [] {
         EXPECT_EQ(winW, 100);
         EXPECT_EQ(winH, 90);
         EXPECT_EQ(bfont, 3);
     }},
    {"decimal is taken modulo 65536",
     "width 70000\nheight -5\nfont abc\n",
     {},
     [] {
         // 70000 - 65536 = 4464. The result is signed, so -5 survives, and a word with no digits
         // gives 0.
         EXPECT_EQ(winW, 4464);
         EXPECT_EQ(winH, -5);
         EXPECT_EQ(bfont, 0);
     }},
    {"a number word that is the LF alone gives 0", "width \n", {}, [] { EXPECT_EQ(winW, 0); }},
    {"exact word counts",
     "width\nheight 1 2\nfont \nfont 1 \npause 1 2\nrows 1 2\nnumb 1 2\n",
     {Msg("Unknown Profile keyword, Line number 1: width\\n"), Parms(2, "height 1 2"), Parms(4, "font 1 "),
      Parms(5, "pause 1 2"), Parms(6, "rows 1 2"), Parms(7, "numb 1 2")},
     [] {
         EXPECT_EQ(winH, 280);
         EXPECT_EQ(bfont, 0);
         EXPECT_EQ(pause, 5);
         EXPECT_EQ(rows, 10);
         EXPECT_EQ(numbuts, 20);
     }},
    // ---- pause ----
    {"pause is kept within 0 to 500", "pause -3\n", {}, [] { EXPECT_EQ(pause, 0); }},
    {"pause above 500", "pause 600\n", {}, [] { EXPECT_EQ(pause, 500); }},
    {"pause in range", "pause 250\n", {}, [] { EXPECT_EQ(pause, 250); }},
    {"pause with the LF alone", "pause \n", {}, [] { EXPECT_EQ(pause, 0); }},
    // ---- numb and rows ----
    {"numb above 127 is cut with a message, reading goes on",
     "numb 200\nwidth 5\n",
     {Msg("NUMB too high. Maximum value 127. Linenumber 1: numb 200\\n")},
     [] {
         EXPECT_EQ(numbuts, 127);
         EXPECT_EQ(winW, 5);
     }},
    {"numb 127 and below stays, zero and negative too", "numb 127\nnumb -4\n", {}, [] { EXPECT_EQ(numbuts, -4); }},
    {"rows 3 of 20 buttons gives 7 columns",
     "rows 3\n",
     {},
     [] {
         EXPECT_EQ(rows, 3);
         // Columns are rounded up so that every button gets a place: 20 buttons in 3 rows need 7
         // columns, the last one partly filled.
         EXPECT_EQ(cols, 7);
     }},
    {"rows 4 of 20 buttons gives 5 columns", "rows 4\n", {}, [] { EXPECT_EQ(cols, 5); }},
    {"a later numb leaves cols",
     "rows 5\nnumb 30\n",
     {},
     [] {
         // The rows line works out cols from the numbuts of that moment, 20 / 5 = 4; the later
         // numb does not repeat the division. A profile that sets both must therefore put numb
         // first.
         EXPECT_EQ(cols, 4);
         EXPECT_EQ(numbuts, 30);
     }},
    {"numb first, then rows", "numb 30\nrows 4\n", {}, [] { EXPECT_EQ(cols, 8); }},
    {"rows 0 leaves cols without a message",
     "rows 0\n",
     {},
     [] {
         // The value is stored even though it can't be divided by; only cols keeps its old value.
         EXPECT_EQ(rows, 0);
         EXPECT_EQ(cols, 2);
     }},
    {"the overflowing division leaves cols",
     "numb -32768\nrows -1\n",
     {},
     [] {
         // -32768 / -1 is 32768, one more than a SHORT can hold.
         EXPECT_EQ(rows, -1);
         EXPECT_EQ(cols, 2);
     }},
    {"negative rows truncate toward zero", "rows -3\n", {}, [] { EXPECT_EQ(cols, -5); }},
    // ---- switches ----
    {"noprompt and nofocus ignore further words",
     "noprompt at all\nnofocus please\n",
     {},
     [] {
         EXPECT_EQ(promptflag, 0);
         EXPECT_EQ(focusflag, 0);
     }},
    // ---- texts ----
    {"prompt keeps blanks and its LF",
     "prompt  Click  the editor \n",
     {},
     [] { EXPECT_STREQ(promptmsg, "Click  the editor \n"); }},
    {"prompt of the LF alone", "prompt \n", {}, [] { EXPECT_STREQ(promptmsg, "\n"); }},
    {"titlebar loses its line end, keeps trailing blanks",
     "titlebar My  pad  \n",
     {},
     [] { EXPECT_STREQ(szTitle, "My  pad  "); }},
    {"titlebar loses a CR before its LF", "titlebar Hi\r\r\n", {}, [] { EXPECT_STREQ(szTitle, "Hi"); }},
    {"titlebar is cut at 39 characters",
     "titlebar " + k45 + "\n",
     {},
     [] { EXPECT_EQ(std::string(szTitle), k45.substr(0, 39)); }},
    {"titlebar of exactly 39 loses its LF",
     "titlebar " + k45.substr(0, 39) + "\n",
     {},
     [] { EXPECT_EQ(std::string(szTitle), k45.substr(0, 39)); }},
    {"text keywords need a word after the keyword",
     "prompt\ntitlebar\n",
     {Msg("Unknown Profile keyword, Line number 1: prompt\\n"),
      Msg("Unknown Profile keyword, Line number 2: titlebar\\n")},
     [] { EXPECT_STREQ(szTitle, "Keyflick"); }},
    // ---- key ----
    {"key stores a label and four values",
     "key Home 30 0x1006 0x00140000 0x1146 0x00140000\n",
     {},
     [] { ExpectRecord(30, "Home", 0x1006, 0x00140000, 0x1146, 0x00140000); }},
    {"key values in hexadecimal, decimal and octal",
     "key A 31 0x41 65 0101 +0X41\n",
     {},
     [] { ExpectRecord(31, "A", 65, 65, 65, 65); }},
    {"key values are clamped at 0x7FFFFFFF",
     "key B 32 0xFFFFFFFF -1 -0x80000000 99999999999\n",
     {},
     [] { ExpectRecord(32, "B", 0x7FFFFFFF, 0xFFFFFFFF, 0x80000001, 0x7FFFFFFF); }},
    {"key values that are no numbers give 0", "key C 33 x 0x 09 -\n", {}, [] { ExpectRecord(33, "C", 0, 0, 0, 0); }},
    {"a long label keeps its first 8 characters",
     "key Twelvechars 34 1 2 3 4\n",
     {},
     [] { ExpectRecord(34, "Twelvech", 1, 2, 3, 4); }},
    {"a shorter label clears the rest of the old one",
     "key Longlabel 35 1 2 3 4\nkey Ab 35 5 6 7 8\n",
     {},
     [] {
         // All ten bytes are compared, because ExpectRecord would miss remains of "Longlabe"
         // behind the new terminator.
         EXPECT_EQ(std::memcmp(btable[35].label, "Ab\0\0\0\0\0\0\0\0", 10), 0);
         ExpectRecord(35, "Ab", 5, 6, 7, 8);
     }},
    {"key with 6 or 8 words",
     "key A 31 1 2 3\nkey A 31 1 2 3 4 5\n",
     {Parms(1, "key A 31 1 2 3"), Parms(2, "key A 31 1 2 3 4 5")},
     [] { ExpectRecord(31, "        ", 0, 0, 0, 0); }},
    {"key leaves the string entry alone",
     "string S 36 0 abc\nkey K 36 255 1 2 3\n",
     {},
     [] {
         // 255 is the string mark, so the record now reads as a string button, and its entry still
         // holds the text of the earlier line.
         ExpectRecord(36, "K", 0xFF, 1, 2, 3);
         EXPECT_EQ(Chars(36, 4), "abc\n");
     }},
    {"key on a built-in button replaces it", "key F1 1 1 2 3 4\n", {}, [] { ExpectRecord(1, "F1", 1, 2, 3, 4); }},
    // ---- string ----
    {"string stores its text with scan codes",
     "string Abc 30 15 abc\n",
     {},
     [] {
         // The count is the stored length less one: "abc\n" has four characters and gives 3, which
         // leaves the LF unsent. The LF is stored all the same, with a scan code of its own.
         ExpectRecord(30, "Abc", 0xFF, 30, 3, 15);
         EXPECT_EQ(Chars(30, 4), "abc\n");
         ExpectScansOf(30, "abc\n");
     }},
    {"string text of the LF alone",
     "string X 30 0 \n",
     {},
     [] {
         ExpectRecord(30, "X", 0xFF, 30, 0, 0);
         EXPECT_EQ(Chars(30, 1), "\n");
     }},
    {"string on the last line without LF",
     "string X 30 0 abc",
     {},
     [] {
         // The same rule without an LF: three characters stored, count 2.
         ExpectRecord(30, "X", 0xFF, 30, 2, 0);
         EXPECT_EQ(Chars(30, 3), "abc");
     }},
    {"string keeps blanks inside its text, not before it",
     "string X 30 0    a  b\n",
     {},
     [] {
         // The blanks before the text are skipped as word separators; from its first character on,
         // it is kept as it stands.
         EXPECT_EQ(btable[30].mp1u, 4u);
         EXPECT_EQ(Chars(30, 5), "a  b\n");
     }},
    {"string with 4 words",
     "string X 30 0\n",
     {Parms(1, "string X 30 0")},
     [] { ExpectRecord(30, "        ", 0, 0, 0, 0); }},
    {"string button 0 and 128 change nothing, reading goes on",
     "string X 0 0 abc\nstring X 128 0 abc\nwidth 5\n",
     {Msg("STRING keyword contains invalid button number, Line number 1"),
      Msg("STRING keyword contains invalid button number, Line number 2")},
     [] {
         // Unlike a key line with a bad button number, which ends the reading, a string line with
         // one is only skipped.
         EXPECT_EQ(winW, 5);
         EXPECT_EQ(btable[0].mp1d, 0u);
         EXPECT_EQ(strtable[0].chars[0], 0);
     }},
    {"string follow-up is stored unchecked and sign-widened",
     "string X 30 -1 a\nstring Y 31 70000 a\n",
     {},
     [] {
         // The number is cut to 16 bits and widened with its sign: -1 fills the upper half with
         // ones, 70000 becomes 4464. SendButton reads the low half as signed again, so -1 posts
         // nothing.
         EXPECT_EQ(btable[30].mp2u, 0xFFFFFFFF);
         EXPECT_EQ(btable[31].mp2u, 4464u);
     }},
    {"string entry is overwritten only as far as the new text",
     "string X 30 0 abcdef\nstring Y 30 0 xy\n",
     {},
     [] {
         EXPECT_EQ(btable[30].mp1u, 2u);
         // "xy\n" covers the first three characters and "def\n" of the old text remains. The count
         // of 2 keeps those remains from being sent.
         EXPECT_EQ(Chars(30, 7), "xy\ndef\n");
     }},
    {"string of 76 characters is accepted",
     "string V 30 0 " + k76 + "\n",
     {},
     [] {
         EXPECT_EQ(btable[30].mp1u, 76u);
         EXPECT_EQ(Chars(30, 77), k76 + "\n");
     }},
    {"string of 77 characters stops with a complete button",
     "string W 30 15 " + k77 + "\nwidth 5\n",
     {Msg("STRING too long in profile, Line number 1: string W 30 15 " + k77 + "\\n")},
     [] {
         // The record and the text are stored in full before the message; only the lines after it
         // are dropped, so winW keeps its default 120.
         ExpectRecord(30, "W", 0xFF, 30, 77, 15);
         EXPECT_EQ(Chars(30, 78), k77 + "\n");
         EXPECT_EQ(winW, 120);
     }},
    // ---- repetition ----
    {"the later line wins",
     "width 1\nwidth 2\nkey A 30 1 1 1 1\nkey B 30 2 2 2 2\n",
     {},
     [] {
         EXPECT_EQ(winW, 2);
         ExpectRecord(30, "B", 2, 2, 2, 2);
     }},
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second Test base
// beside the one ProfileTest already has.
class KeywordTest : public ProfileTest, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(KeywordTest, WritesThePadModel) {
    const KeywordCase& c = GetParam();
    Read(c.bytes);
    EXPECT_EQ(Trace(), c.trace);
    // The check reads global state, so it has to come after Read.
    c.check();
}

INSTANTIATE_TEST_SUITE_P(Keywords, KeywordTest, ::testing::ValuesIn(kKeywordCases), CaseName());

using ProfileAndPress = ProfileTest;

// A string button read from a profile sends its text without the LF, then its follow-up.
TEST_F(ProfileAndPress, StringLineSendsItsTextThenTheFollowUp) {
    Read("pause 0\nstring Hi 30 15 hI\n");
    hwndTarget = sim::DeclareWindow("editor", 400, 100, 300, 200);
    // Drops what reading the profile may have traced, leaving the press alone to be compared.
    sim::ClearTrace();
    SendButton(HWND_DESKTOP, 30);
    EXPECT_EQ(Trace(), (std::vector<std::string>{Post("editor", 0x23011005, 0x68), Post("editor", 0x23011144, 0x2368),
                                                 Post("editor", 0x1701000D, 0x49), Post("editor", 0x17010044, 0x1749),
                                                 Post("editor", 0x1C011006, 0x001E1C0D),
                                                 Post("editor", 0x1C011146, 0x001E1C0D)}));
}

// A "key" line with the mark 255 turns the button into a string button over whatever
// its entry holds, with the key line's count and follow-up.
TEST_F(ProfileAndPress, KeyLineWithTheMarkSendsTheStoredString) {
    // The key line's values land in mp1d, mp2d, mp1u and mp2u in that order, so the count is 2 and
    // the follow-up 14, PgUp. The count of 2 leaves out 'z', and mp2d = 0 shows that the entry is
    // chosen by the button pressed, not by that field.
    Read("pause 0\nstring S 36 0 xyz\nkey K 36 255 0 2 14\n");
    hwndTarget = sim::DeclareWindow("editor", 400, 100, 300, 200);
    sim::ClearTrace();
    SendButton(HWND_DESKTOP, 36);
    EXPECT_EQ(Trace(), (std::vector<std::string>{Post("editor", 0x2D011005, 0x78), Post("editor", 0x2D011144, 0x2D78),
                                                 Post("editor", 0x15011005, 0x79), Post("editor", 0x15011144, 0x1579),
                                                 Post("editor", 0x49011006, 0x001149E0),
                                                 Post("editor", 0x49011146, 0x001149E0)}));
}

}  // namespace
}  // namespace kf::test
