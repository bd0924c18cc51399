// The pad model's start state: the built-in buttons, the blank records, the scan-code
// table and the unshifted set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/pad_model.h"
#include "tests/model/model_fixture.h"

namespace kf::test {
namespace {

using PadModel = ModelTest;

struct BuiltinCase {
    SHORT n;
    const char* label;
    ULONG mp1d, mp2d, mp1u, mp2u;
};

const BuiltinCase kBuiltinCases[] = {
    // n  label     mp1d        mp2d        mp1u        mp2u
    {1,  "PF1",   0x3B011006, 0x00203B00, 0x3B011146, 0x00203B00},
    {10, "PF10",  0x44011006, 0x00294400, 0x44011146, 0x00294400},
    {11, "PF11",  0x57011006, 0x002A8500, 0x57011146, 0x002A8500},
    {12, "PF12",  0x58011006, 0x002B8600, 0x58011146, 0x002B8600},
    {13, "Esc",   0x01011006, 0x000F011B, 0x01011146, 0x000F011B},
    {14, "PgUp",  0x49011006, 0x001149E0, 0x49011146, 0x001149E0},
    {15, "Enter", 0x1C011006, 0x001E1C0D, 0x1C011146, 0x001E1C0D},
    {16, "PgDn",  0x51011006, 0x001251E0, 0x51011146, 0x001251E0},
    {17, "Up",    0x48011006, 0x001648E0, 0x48011146, 0x001648E0},
    {18, "Right", 0x4D011006, 0x00174DE0, 0x4D011146, 0x00174DE0},
    {19, "Left",  0x4B011006, 0x00154BE0, 0x4B011146, 0x00154BE0},
    {20, "Down",  0x50011006, 0x001850E0, 0x50011146, 0x001850E0},
};

TEST_F(PadModel, BuiltinButtonsHoldTheirKeys) {
    for (const BuiltinCase& c : kBuiltinCases) {
        SCOPED_TRACE(c.label);
        const BUTTONDEF& r = btable[c.n];
        EXPECT_STREQ(r.label, c.label);
        EXPECT_EQ(r.mp1d, c.mp1d);
        EXPECT_EQ(r.mp2d, c.mp2d);
        EXPECT_EQ(r.mp1u, c.mp1u);
        EXPECT_EQ(r.mp2u, c.mp2u);
    }
}

TEST_F(PadModel, RecordsBeyondTheBuiltinsAreBlankAndRecordZeroStaysZero) {
    for (SHORT n = 21; n < kTableSize; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(std::memcmp(btable[n].label, "        \0", 10), 0);
        EXPECT_EQ(btable[n].mp1d | btable[n].mp2d | btable[n].mp1u | btable[n].mp2u, 0u);
    }
    const BUTTONDEF zero{};
    EXPECT_EQ(std::memcmp(&btable[0], &zero, sizeof zero), 0);
    for (SHORT n = 1; n <= 20; ++n) EXPECT_EQ(btable[n].label[8] | btable[n].label[9], 0) << n;
}

TEST_F(PadModel, SettingsStartAtTheirDefaults) {
    EXPECT_EQ(pause, 5);
    EXPECT_EQ(bfont, 99);
    EXPECT_EQ(promptflag, 1);
    EXPECT_EQ(focusflag, 1);
    EXPECT_EQ(winW, 120);
    EXPECT_EQ(winH, 280);
    EXPECT_EQ(rows, 10);
    EXPECT_EQ(cols, 2);
    EXPECT_EQ(numbuts, 20);
    EXPECT_STREQ(promptmsg,
                 "After clearing this message window, Click on the Window you wish to send keystrokes to...");
    EXPECT_STREQ(szTitle, "Keyflick");
    EXPECT_EQ(setwin, 1);
    EXPECT_EQ(hwndTarget, NULLHANDLE);
    EXPECT_EQ(hptr, NULLHANDLE);
}

TEST(ScanCodes, EachCharacterMapsToTheKeyThatTypesIt) {
    struct Case {
        const char* chars;  // characters typed on one key
        UCHAR scan;
    };
    const Case cases[] = {
        {"1!", 0x02}, {"2@", 0x03}, {"0)", 0x0B}, {"-_", 0x0C}, {"=+", 0x0D},
        {"qQ", 0x10}, {"pP", 0x19}, {"[{", 0x1A}, {"]}", 0x1B}, {"aA", 0x1E},
        {"lL", 0x26}, {";:", 0x27}, {"'\"", 0x28}, {"`~", 0x29}, {"\\|", 0x2B},
        {"zZ", 0x2C}, {"mM", 0x32}, {",<", 0x33}, {".>", 0x34}, {"/?", 0x35},
        {" \t\x7F\xE9\xFF\x01", 0x39},
    };
    for (const Case& c : cases)
        for (const char* p = c.chars; *p; ++p)
            EXPECT_EQ(scancodes[static_cast<UCHAR>(*p)], c.scan) << "character 0x" << std::hex << (*p & 0xFF);
    EXPECT_EQ(scancodes[0], 0x39);
}

TEST(ScanCodes, LettersFollowTheirKeyboardRows) {
    const struct {
        const char* row;
        UCHAR first;
    } rowsOfKeys[] = {{"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}};
    for (const auto& r : rowsOfKeys)
        for (UCHAR i = 0; r.row[i]; ++i) {
            EXPECT_EQ(scancodes[static_cast<UCHAR>(r.row[i])], r.first + i) << r.row[i];
            EXPECT_EQ(scancodes[static_cast<UCHAR>(r.row[i] - 'a' + 'A')], r.first + i) << r.row[i];
        }
}

TEST(Lowcase, HoldsExactlyTheUnshiftedCharacters) {
    EXPECT_EQ(std::strlen(lowcase), 45u);
    for (char c : std::string("a5;=/")) EXPECT_NE(std::strchr(lowcase, c), nullptr) << c;
    for (char c : std::string("A :`\\~\xE9")) EXPECT_EQ(std::strchr(lowcase, c), nullptr) << c;
    EXPECT_NE(std::strchr(lowcase, '\0'), nullptr);  // the terminator matches
}

}  // namespace
}  // namespace kf::test
