// What a button press posts to the target: key buttons, string buttons with their
// pauses, counts and follow-ups, the length guard, and the focus hand-off.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/pad_model.h"
#include "tests/model/model_fixture.h"

namespace kf::test {
namespace {

// Presses buttons through SendButton against simulated windows and compares the recorded posts,
// sleeps and message boxes line by line. A case fills a record in btable, and for a string button
// usually the strtable entry of the same number too, then calls Press, which returns the trace of
// that press alone. The pad model is global state, so pause, hwndTarget and focusflag act on
// whatever call comes next. In a posted line the first value carries scan code, repeat count and
// flags, the second the character or virtual key.
constexpr SHORT kButton = 30;  // a record above the built-ins, free for each case

class SendButtonTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The model starts with a null target, so it has to be set before a press can reach
        // "editor". The names given here are the ones the trace lines show.
        hwndTarget = sim::DeclareWindow("editor", 400, 100, 300, 200);
        client = sim::DeclareWindow("pad", 16, 472, 120, 280);
    }

    // Makes record n a string button sending text with the given count and follow-up.
    static void MakeString(SHORT n, const std::string& text, ULONG count, ULONG followUp) {
        // Only text.size() characters are written, with no terminator; the count in the record
        // alone decides how many are sent. The UCHAR cast keeps characters above 0x7F from
        // indexing the scan table with a negative number.
        for (size_t i = 0; i < text.size(); ++i) {
            strtable[n].chars[i] = text[i];
            strtable[n].scans[i] = scancodes[static_cast<UCHAR>(text[i])];
        }
        // A string button reuses the key fields: mp1d is the mark, mp2d the button number, mp1u
        // the count and mp2u the follow-up button.
        btable[n] = BUTTONDEF{"str", kStringMark, static_cast<ULONG>(n), count, followUp};
    }

    std::vector<std::string> Press(SHORT n) {
        // Clearing first lets a test press several times in a loop and still see each press by
        // itself.
        sim::ClearTrace();
        SendButton(client, n);
        return Trace();
    }

    HWND client = 0;
};

// Record 15, the built-in Enter button, is the usual follow-up here: scan code 0x1C, count 1,
// virtual key 0x1E and characters 0x1C0D. The release differs only in the flags, 0x1006 | 0x0140 =
// 0x1146.
const std::string kEnterDown = Post("editor", 0x1C011006, 0x001E1C0D);
const std::string kEnterUp = Post("editor", 0x1C011146, 0x001E1C0D);

TEST_F(SendButtonTest, KeyButtonPostsItsStoredPair) {
    EXPECT_EQ(Press(1), (std::vector<std::string>{Post("editor", 0x3B011006, 0x00203B00),
                                                  Post("editor", 0x3B011146, 0x00203B00)}));
    // The low 16 bits alone do not make a string button: the whole mp1d must be 0xFF.
    btable[kButton] = BUTTONDEF{"k", 0x010000FF, 1, 2, 3};
    // Had this been taken for a string button, mp1u = 2 would have been its count; instead all
    // four values go out as they stand.
    EXPECT_EQ(Press(kButton), (std::vector<std::string>{Post("editor", 0x010000FF, 1), Post("editor", 2, 3)}));
}

TEST_F(SendButtonTest, StringButtonPostsEachCharacterWithAPauseThenItsFollowUp) {
    MakeString(kButton, "aA", 2, 15);
    EXPECT_EQ(Press(kButton),
              (std::vector<std::string>{Post("editor", 0x1E011005, 0x00000061), Post("editor", 0x1E011144, 0x00001E61),
                                        "sleep 5", Post("editor", 0x1E01000D, 0x00000041),
                                        Post("editor", 0x1E010044, 0x00001E41), "sleep 5", kEnterDown, kEnterUp}));
}

TEST_F(SendButtonTest, CharactersOutsideTheUnshiftedSetAreSentShifted) {
    struct Case {
        char c;
        ULONG mp1d, mp2d, mp1u, mp2u;
    };
    // Shifting depends on membership in lowcase, not on the keyboard, so blank, backquote and
    // backslash carry the shift flag too. The release repeats the scan code above the character:
    // for ';' 0x27 and 0x3B give 0x273B.
    const Case cases[] = {
        // char  mp1d        mp2d        mp1u        mp2u
        {' ', 0x3901000D, 0x00000020, 0x39010044, 0x00003920},
        {'`', 0x2901000D, 0x00000060, 0x29010044, 0x00002960},
        {'\\', 0x2B01000D, 0x0000005C, 0x2B010044, 0x00002B5C},
        {';', 0x27011005, 0x0000003B, 0x27011144, 0x0000273B},
        {':', 0x2701000D, 0x0000003A, 0x27010044, 0x0000273A},
        {'\xE9', 0x3901000D, 0x000000E9, 0x39010044, 0x000039E9},
    };
    // Without sleeps each press gives exactly four lines: the character's pair, then the pair of
    // follow-up record 0.
    pause = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        MakeString(kButton, std::string(1, c.c), 1, 0);
        std::vector<std::string> trace = Press(kButton);
        ASSERT_EQ(trace.size(), 4u);
        EXPECT_EQ(trace[0], Post("editor", c.mp1d, c.mp2d));
        EXPECT_EQ(trace[1], Post("editor", c.mp1u, c.mp2u));
    }
}

TEST_F(SendButtonTest, CountAndFollowUpTakeTheirLow16BitsAsSigned) {
    struct Case {
        const char* name;
        ULONG count;
        ULONG followUp;
        size_t characters;              // characters posted
        std::vector<std::string> tail;  // what follows them
    };
    btable[40] = BUTTONDEF{"other", kStringMark, 40, 7, 9};
    // Only the low half counts, read as signed: 0xFFFFFFFB is -5 and sends no characters,
    // 0x00010002 is 2, and 0x0001000F is button 15. Follow-up 100 lies above numbuts but inside
    // the table, so its blank record is posted as two zero pairs.
    const Case cases[] = {
        {"count 0", 0, 15, 0, {kEnterDown, kEnterUp}},
        {"negative count", 0xFFFFFFFB, 15, 0, {kEnterDown, kEnterUp}},
        {"count in the low 16 bits", 0x00010002, 15, 2, {kEnterDown, kEnterUp}},
        {"follow-up 0 posts record 0", 2, 0, 2, {Post("editor", 0, 0), Post("editor", 0, 0)}},
        {"follow-up string button posts its raw values",
         2,
         40,
         2,
         {Post("editor", kStringMark, 40), Post("editor", 7, 9)}},
        {"follow-up above numbuts", 2, 100, 2, {Post("editor", 0, 0), Post("editor", 0, 0)}},
        {"follow-up 128 posts nothing", 2, 128, 2, {}},
        {"follow-up -1 posts nothing", 2, 0xFFFFFFFF, 2, {}},
        {"follow-up 0x1000F is 15", 2, 0x0001000F, 2, {kEnterDown, kEnterUp}},
    };
    pause = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeString(kButton, "xy", c.count, c.followUp);
        std::vector<std::string> trace = Press(kButton);
        ASSERT_EQ(trace.size(), 2 * c.characters + c.tail.size());
        // Each character takes two lines, its press and its release, so the tail begins at 2 *
        // characters.
        EXPECT_EQ(std::vector<std::string>(trace.begin() + 2 * c.characters, trace.end()), c.tail);
    }
}

TEST_F(SendButtonTest, CountOf80OrMoreStopsAfter80CharactersWithAMessageToTheClient) {
    for (ULONG count : {80u, 200u}) {
        SCOPED_TRACE(count);
        MakeString(kButton, std::string(80, 'q'), count, 15);
        std::vector<std::string> trace = Press(kButton);
        // 80 pairs, a pause after each of the first 79, the message, then the follow-up.
        ASSERT_EQ(trace.size(), 80 * 2 + 79 + 1 + 2);
        // The release of the 80th 'q' stands directly before the message, so no pause follows that
        // last character.
        EXPECT_EQ(trace[trace.size() - 4], Post("editor", 0x10011144, 0x00001071));
        EXPECT_EQ(trace[trace.size() - 3], R"(msgbox pad "Run-time Error: STRING length too long.")");
        EXPECT_EQ(trace[trace.size() - 2], kEnterDown);
        EXPECT_EQ(trace[trace.size() - 1], kEnterUp);
    }
}

TEST_F(SendButtonTest, MarkOverAnEmptyEntrySendsCharacterZeroUnshifted) {
    // Entry 0 holds a zero character with scan code 0. The search in lowcase finds the string's
    // terminator for it, which is why the unshifted flags 0x1005 and 0x1144 appear.
    btable[kButton] = BUTTONDEF{"k", kStringMark, 0, 1, 0};
    pause = 0;
    std::vector<std::string> trace = Press(kButton);
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[0], Post("editor", 0x00011005, 0));
    EXPECT_EQ(trace[1], Post("editor", 0x00011144, 0));
}

TEST_F(SendButtonTest, PauseZeroSleepsNeverAndOtherPausesSleepTheirLength) {
    MakeString(kButton, "abc", 3, 0);
    for (SHORT p : {0, 1, 500}) {
        SCOPED_TRACE(p);
        pause = p;
        std::vector<std::string> trace = Press(kButton);
        size_t sleeps = 0;
        for (const std::string& line : trace)
            if (line.rfind("sleep ", 0) == 0) {
                ++sleeps;
                EXPECT_EQ(line, "sleep " + std::to_string(p));
            }
        // Three characters give three sleeps: the pause follows the last character as well, ahead
        // of the follow-up.
        EXPECT_EQ(sleeps, p == 0 ? 0u : 3u);
    }
}

TEST_F(SendButtonTest, NoTargetYetPostsToTheNullHandle) {
    hwndTarget = NULLHANDLE;
    EXPECT_EQ(Press(1).front(), Post("none", 0x3B011006, 0x00203B00));
}

TEST_F(SendButtonTest, FocusTargetHandsTheFocusOverOnlyWhenFocusflagIsSet) {
    sim::ClearTrace();
    FocusTarget();
    EXPECT_EQ(Trace(), std::vector<std::string>{"focus editor"});
    focusflag = 0;
    sim::ClearTrace();
    FocusTarget();
    EXPECT_TRUE(Trace().empty());
}

}  // namespace
}  // namespace kf::test
