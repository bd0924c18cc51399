// The pad model's start state: the built-in buttons, the blank records, the scan-code
// table and the unshifted set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/pad_model.h"
#include "tests/model/model_fixture.h"

namespace kf::test {
namespace {

using PadModel = ModelTest;

// What the PC keyboard says of a key, by rule rather than by copying the pad's table:
// its set-1 scan code, its virtual key, and the BIOS's character field (the scan code
// in the high byte, or for F11 and F12 their extended codes 0x85 and 0x86; the key's
// character in the low byte, 0xE0 for a grey key of the cursor block).
struct PcKey {
    UCHAR scan;
    USHORT vkey;
    USHORT chars;
};

PcKey FunctionKey(int k) {  // F1 .. F12
    const UCHAR scan = static_cast<UCHAR>(k <= 10 ? 0x3A + k : 0x56 + (k - 10));
    const USHORT high = static_cast<USHORT>(k <= 10 ? scan : 0x84 + (k - 10));
    return {scan, static_cast<USHORT>(VK_F1 + k - 1), static_cast<USHORT>(high << 8)};
}

PcKey GreyKey(UCHAR scan, USHORT vkey) { return {scan, vkey, static_cast<USHORT>(scan << 8 | 0xE0)}; }

// The grid reads PF1 to PF12, then Esc, PgUp, Enter, PgDn and the four cursor keys, two
// to a row; each button presses its key once (repeat count 1, the flags of a key that
// the keyboard reports with its scan code and virtual key) and releases the same key.
TEST_F(PadModel, BuiltinButtonsPressAndReleaseTheKeyTheirLabelsName) {
    struct Expected {
        std::string label;
        PcKey key;
    };
    std::vector<Expected> expected;
    for (int k = 1; k <= 12; ++k) expected.push_back({"PF" + std::to_string(k), FunctionKey(k)});
    expected.push_back({"Esc", {0x01, VK_ESC, 0x011B}});
    expected.push_back({"PgUp", GreyKey(0x49, VK_PAGEUP)});
    expected.push_back({"Enter", {0x1C, VK_ENTER, 0x1C0D}});
    expected.push_back({"PgDn", GreyKey(0x51, VK_PAGEDOWN)});
    expected.push_back({"Up", GreyKey(0x48, VK_UP)});
    expected.push_back({"Right", GreyKey(0x4D, VK_RIGHT)});
    expected.push_back({"Left", GreyKey(0x4B, VK_LEFT)});
    expected.push_back({"Down", GreyKey(0x50, VK_DOWN)});
    ASSERT_EQ(expected.size(), 20u);

    constexpr USHORT kDownFlags = KC_TOGGLE | KC_SCANCODE | KC_VIRTUALKEY;
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.label);
        const BUTTONDEF& r = btable[i + 1];
        EXPECT_EQ(std::string(r.label), e.label);
        EXPECT_EQ(r.mp1d & 0xFFFF, kDownFlags);
        EXPECT_EQ(r.mp1d >> 16 & 0xFF, 1u) << "repeat count";
        EXPECT_EQ(r.mp1d >> 24, e.key.scan);
        EXPECT_EQ(r.mp2d >> 16, e.key.vkey);
        EXPECT_EQ(r.mp2d & 0xFFFF, e.key.chars);
        // The release: the same key, a lone key that goes up.
        EXPECT_EQ(r.mp1u, r.mp1d | KC_LONEKEY | KC_KEYUP);
        EXPECT_EQ(r.mp2u, r.mp2d);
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
        {"1!", 0x02},  {"2@", 0x03}, {"0)", 0x0B},
        {"-_", 0x0C},  {"=+", 0x0D}, {"qQ", 0x10},
        {"pP", 0x19},  {"[{", 0x1A}, {"]}", 0x1B},
        {"aA", 0x1E},  {"lL", 0x26}, {";:", 0x27},
        {"'\"", 0x28}, {"`~", 0x29}, {"\\|", 0x2B},
        {"zZ", 0x2C},  {"mM", 0x32}, {",<", 0x33},
        {".>", 0x34},  {"/?", 0x35}, {" \t\x7F\xE9\xFF\x01", 0x39},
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
