// The word functions, the keyword lookup and the two number conversions.
#include <gtest/gtest.h>

#include <string>

#include "profile/numbers.h"
#include "profile/profile.h"

namespace kf {
namespace {

// Checks the text helpers of the profile reader with tables of input and expected result:
// splitting a line into words, stripping trailing characters, looking up keywords and converting
// numbers. The cases fix the edges where these helpers differ, such as which characters separate
// words and which ones a number may start with. Each failure prints the input concerned.
struct WordCase {
    const char* line;
    SHORT count;
    const char* word2;     // word(line, 2)
    const char* wordpos2;  // wordpos(line, 2)
};

// Only the space separates words; tab and newline are part of a word. So "width 100\n" has two
// words, the second being "100\n", while the space in "width 100 \n" makes the newline a third
// word. wordpos keeps everything after the start of the word, including later blanks.
const WordCase kWordCases[] = {
    // line                  count  word 2      rest from word 2
    {"width 100\n", 2, "100\n", "100\n"},
    {"width 100 \n", 3, "100", "100 \n"},
    {"noprompt\n", 1, "", ""},
    {"noprompt \n", 2, "\n", "\n"},
    {"width\t100\n", 1, "", ""},
    {"   width   100  x\n", 3, "100", "100  x\n"},
    {"a b   ", 2, "b", "b   "},
    {"", 0, "", ""},
    {"      ", 0, "", ""},
    {"x\r\n", 1, "", ""},
};

TEST(Words, SplitOnBlanksOnly) {
    for (const WordCase& c : kWordCases) {
        SCOPED_TRACE(c.line);
        char out[256];
        EXPECT_EQ(words(c.line), c.count);
        EXPECT_STREQ(word(c.line, out, 2), c.word2);
        EXPECT_STREQ(wordpos(c.line, out, 2), c.wordpos2);
    }
}

TEST(Words, WordNumbersOutsideTheLineGiveTheEmptyString) {
    // The initial text exposes a function that returns the buffer without writing the empty string
    // to it.
    char out[256] = "stale";
    for (SHORT n : {0, -1, 4, 200}) {
        EXPECT_STREQ(word("one two three", out, n), "") << n;
        EXPECT_STREQ(wordpos("one two three", out, n), "") << n;
    }
    EXPECT_STREQ(word("one two three", out, 3), "three");
    EXPECT_STREQ(word("  one two", out, 1), "one");
}

TEST(Words, StriptcRemovesOnlyTrailingRuns) {
    const struct {
        const char* in;
        char c;
        const char* out;
    } cases[] = {{"title\n\n", '\n', "title"}, {"a\nb", '\n', "a\nb"}, {"\n\n", '\n', ""}, {"", '\n', ""},
                 {"pad  ", ' ', "pad"},        {"x\r", '\n', "x\r"}};
    for (const auto& c : cases) {
        std::string s = c.in;
        EXPECT_STREQ(striptc(c.c, s.data()), c.out) << c.in;
    }
}

// Prefixes, longer words and a word with its newline still attached are all unknown, so the
// newline has to be gone before the lookup. The byte 0xC5 is 'E' with the top bit set, and must
// not match it.
TEST(Keytab, MatchesWholeKeywordsWithoutRegardToCase) {
    const struct {
        const char* w;
        SHORT code;
    } cases[] = {
        {"key", KW_KEY},         {"KEY", KW_KEY},           {"Width", KW_WIDTH},   {"height", KW_HEIGHT},
        {"rOwS", KW_ROWS},       {"numb", KW_NUMB},         {"string", KW_STRING}, {"NOPROMPT", KW_NOPROMPT},
        {"prompt", KW_PROMPT},   {"titlebar", KW_TITLEBAR}, {"font", KW_FONT},     {"pause", KW_PAUSE},
        {"nofocus", KW_NOFOCUS}, {"ke", KW_UNKNOWN},        {"keys", KW_UNKNOWN},  {"key\n", KW_UNKNOWN},
        {"", KW_UNKNOWN},        {"k\xC5y", KW_UNKNOWN},
    };
    for (const auto& c : cases) EXPECT_EQ(LookupKeyword(c.w), c.code) << c.w;
}

// The value wraps instead of being clamped: 70000 - 65536 = 4464, and 65535 becomes -1. Leading
// blanks and tabs are skipped but a newline is not, so "\n5" gives 0.
TEST(Numbers, DecimalIsSigned16BitModulo65536) {
    const struct {
        const char* s;
        SHORT v;
    } cases[] = {
        {"100\n", 100},    {"-5", -5},        {"+7", 7},
        {" \t42", 42},     {"70000", 4464},   {"65535", -1},
        {"32768", -32768}, {"-32769", 32767}, {"100000000000000000000", 0},  // 10^20 = 2^20 * 5^20
        {"abc", 0},        {"\n", 0},         {"", 0},
        {"12ab", 12},      {"\n5", 0},        {"--5", 0},
        {"0x10", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(DecimalValue(c.s), c.v) << c.s;
}

// The limit applies to the magnitude before the sign: "-0x80000000" is first cut to 0x7FFFFFFF,
// then negated to 0x80000001. A leading 0 means octal, so "0101" is 65, and "08" stops at the 8
// and gives 0.
TEST(Numbers, Base0IsClampedAt0x7FFFFFFF) {
    const struct {
        const char* s;
        ULONG v;
    } cases[] = {
        {"0x41", 65},
        {"65", 65},
        {"0101", 65},
        {"0X41\n", 65},
        {" \t\n\v\f\r12", 12},
        {"-1", 0xFFFFFFFF},
        {"-0x1", 0xFFFFFFFF},
        {"+0x10", 16},
        {"0xFFFFFFFF", 0x7FFFFFFF},
        {"0x7FFFFFFF", 0x7FFFFFFF},
        {"2147483648", 0x7FFFFFFF},
        {"-0x7FFFFFFF", 0x80000001},
        {"-0x80000000", 0x80000001},
        {"-99999999999999999999999", 0x80000001},
        {"0x", 0},
        {"08", 0},
        {"0xg", 0},
        {"x", 0},
        {"", 0},
        {"1e5", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Base0Value(c.s), c.v) << c.s;
}

}  // namespace
}  // namespace kf
