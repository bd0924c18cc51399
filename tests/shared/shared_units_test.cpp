// shared_units_test.cpp - what every real display shares (platform/shared) and that
// needs no display: the code pages (checked against the C library's iconv), their
// names and the setting that names one, the key that a character message names, the
// end signals, and the merging of the input that waits.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/shared/char_message.h"
#include "platform/shared/code_page.h"
#include "platform/shared/end_signals.h"
#include "platform/shared/input_queue.h"
#include "platform/shared/key_symbols.h"
#include "tests/support/iconv_text.h"

namespace kf {
namespace {

using test::Utf8Of;

// ---- code pages ----------------------------------------------------------------

// The code point of a byte by iconv: 0 where iconv has no character for it.
char32_t IconvCodePoint(const char* iconv_name, uint8_t byte) {
    const std::string utf8 = Utf8Of(iconv_name, std::string(1, static_cast<char>(byte)));
    if (utf8.empty()) return 0;
    const auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<uint8_t>(utf8[i]) & 0x3F); };
    const uint8_t lead = static_cast<uint8_t>(utf8[0]);
    if (lead < 0x80) return lead;
    if (lead < 0xE0) return (lead & 0x1F) << 6 | b(1);
    return (lead & 0x0F) << 12 | b(1) << 6 | b(2);
}

TEST(CodePages, AgreeWithIconvOnEveryUpperByte) {
    struct Case {
        const char* name;   // ours
        const char* iconv;  // the C library's
        bool c1_controls;   // 0x80..0x9F are control codes there, no characters
    };
    const Case cases[] = {{"437", "IBM437", false},
                          {"850", "IBM850", false},
                          {"1252", "CP1252", false},
                          {"8859-1", "ISO-8859-1", true},
                          {"8859-15", "ISO-8859-15", true}};
    for (const Case& c : cases) {
        const CodePage* page = FindCodePage(c.name);
        ASSERT_NE(page, nullptr) << c.name;
        EXPECT_STREQ(page->name, c.name);
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char32_t expected = c.c1_controls && byte < 0xA0 ? 0 : IconvCodePoint(c.iconv, byte);
            EXPECT_EQ(kf::CodePointOf(*page, static_cast<uint8_t>(byte)), expected)
                << c.name << " byte 0x" << std::hex << byte;
        }
        EXPECT_EQ(kf::CodePointOf(*page, 'A'), U'A') << "the lower half is ASCII";
    }
}

TEST(CodePages, FoundByTheNamesUsersWrite) {
    struct Case {
        const char* written;
        const char* canonical;  // null: no such code page
    };
    const Case cases[] = {
        {"850", "850"},
        {"cp850", "850"},
        {"IBM850", "850"},
        {"CP437", "437"},
        {"windows-1252", "1252"},
        {"1252", "1252"},
        {"ISO-8859-1", "8859-1"},
        {"latin1", "8859-1"},
        {"iso_8859-15", "8859-15"},
        {"Latin9", "8859-15"},
        {"8859-15", "8859-15"},
        {"866", nullptr},
        {"utf-8", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const CodePage* page = FindCodePage(c.written);
        if (c.canonical) {
            ASSERT_NE(page, nullptr) << c.written;
            EXPECT_STREQ(page->name, c.canonical) << c.written;
        } else {
            EXPECT_EQ(page, nullptr) << (c.written ? c.written : "null");
        }
    }
    EXPECT_STREQ(kf::DefaultCodePage().name, "850");
}

// Which field of a character message names its key, for every display alike: the
// character, else the virtual key, else the scan code; a character that the code page
// has no key for names none rather than falling back on the scan code.
TEST(Keysyms, TheKeyOfAMessageIsItsCharacterElseItsVirtualKeyElseItsScanCode) {
    const CodePage& cp850 = *FindCodePage("850");
    const CodePage& cp1252 = *FindCodePage("1252");
    const auto message = [](USHORT flags, uint8_t scan, uint8_t ch, USHORT vk) {
        return CharMessage(static_cast<uint32_t>(flags) | 1u << 16 | static_cast<uint32_t>(scan) << 24,
                           static_cast<uint32_t>(ch) | static_cast<uint32_t>(vk) << 16);
    };
    using By = MessageKey::By;
    struct Case {
        const char* what;
        CharMessage msg;
        const CodePage* page;
        By by;
        uint32_t keysym;
        uint8_t scan;
    };
    const Case cases[] = {
        {"a character", message(KC_CHAR | KC_SCANCODE, 0x1E, 'a', 0), &cp850, By::Character, XKB_KEY_a, 0},
        {"a character over a virtual key", message(KC_CHAR | KC_VIRTUALKEY, 0, 'b', VK_F1), &cp850, By::Character,
         XKB_KEY_b, 0},
        {"the byte 0 falls through", message(KC_CHAR | KC_VIRTUALKEY, 0, 0, VK_F1), &cp850, By::VirtualKey, XKB_KEY_F1,
         0},
        {"a virtual key", message(KC_VIRTUALKEY, 0, 0, VK_ESC), &cp850, By::VirtualKey, XKB_KEY_Escape, 0},
        {"a virtual key without a key", message(KC_VIRTUALKEY | KC_SCANCODE, 0x39, 0, VK_BUTTON1), &cp850, By::ScanCode,
         0, 0x39},
        {"a scan code", message(KC_SCANCODE, 0x2B, 0, 0), &cp850, By::ScanCode, 0, 0x2B},
        {"a byte of no character", message(KC_CHAR | KC_SCANCODE, 0x39, 0x81, 0), &cp1252, By::Character, 0, 0},
        {"no field", message(0, 0x1E, 'a', VK_F1), &cp850, By::Nothing, 0, 0},
    };
    for (const Case& c : cases) {
        const MessageKey key = KeyOfMessage(c.msg, *c.page);
        EXPECT_EQ(key.by, c.by) << c.what;
        EXPECT_EQ(key.keysym, c.keysym) << c.what;
        if (c.by == By::ScanCode) {
            EXPECT_EQ(key.scan, c.scan) << c.what;
        }
    }
}

// A display's code-page setting: none is 850 in silence, a known name its page, an
// unknown one 850 with a line that names the setting and the value.
TEST(CodePages, ASettingOfNoCodePageIsSaidAndTheDefaultHolds) {
    struct Case {
        const char* name;
        const char* page;
        bool said;
    };
    const Case cases[] = {
        {nullptr, "850", false},       {"", "850", false},       {"1252", "1252", false},
        {"8859-15", "8859-15", false}, {"klingon", "850", true}, {"85O", "850", true},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const CodePage& page = CodePageOfSetting("KEYFLICK_CODE_PAGE", c.name);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(&page, FindCodePage(c.page)) << (c.name ? c.name : "(null)");
        if (c.said) {
            EXPECT_EQ(err, std::string("keyflick: KEYFLICK_CODE_PAGE: no code page \"") + c.name + "\"; using 850\n");
        } else {
            EXPECT_EQ(err, "") << (c.name ? c.name : "(null)");
        }
    }
}

// ---- end signals ----------------------------------------------------------------

// A pause runs its course until an end signal comes; from then on every wait ends at
// once and the descriptor stays readable.  A second signal changes nothing: the
// process goes on (never the signal's default action) with errno as it was.
TEST(EndSignals, CutEveryWaitShortAndASecondOneChangesNothing) {
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    const int fd = InstallEndSignals();
    ASSERT_GE(fd, 0);
    auto start = Clock::now();
    EXPECT_TRUE(PauseUntil(start + milliseconds(30)));
    EXPECT_GE(Clock::now() - start, milliseconds(30));
    EXPECT_FALSE(TakeEndSignal(fd));

    std::thread sender([] {
        std::this_thread::sleep_for(milliseconds(50));
        kill(getpid(), SIGTERM);
    });
    start = Clock::now();
    EXPECT_FALSE(PauseUntil(start + std::chrono::seconds(60)));
    sender.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));  // cut short, not the full minute
    EXPECT_TRUE(TakeEndSignal(fd));
    EXPECT_FALSE(PauseUntil(Clock::now() + std::chrono::seconds(60)));  // and every later one

    errno = EDOM;
    raise(SIGTERM);
    raise(SIGHUP);
    EXPECT_EQ(errno, EDOM);
    EXPECT_TRUE(TakeEndSignal(fd));
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 1);
}

// ---- the input that waits ---------------------------------------------------------

// Only the latest pointer move and the latest configuration of a window matter, and a
// window waits for one repaint at a time; everything else the user did is kept, in
// order.  (Each record is told apart by its time.)
TEST(InputQueue, NewerMovesAndConfigurationsReplaceTheWaitingOnesAndNothingElseIsLost) {
    constexpr HWND kPad = 0x80000001, kBox = 0x80000002;
    struct Record {
        InputKind kind;
        HWND hwnd;
        ULONG time;
    };
    struct Case {
        const char* what;
        std::vector<Record> pushed, taken;
    } cases[] = {
        {"moves over one window: the latest",
         {{InputKind::PointerMove, kPad, 1}, {InputKind::PointerMove, kPad, 2}},
         {{InputKind::PointerMove, kPad, 2}}},
        {"moves over two windows stay apart",
         {{InputKind::PointerMove, kPad, 1}, {InputKind::PointerMove, kBox, 2}},
         {{InputKind::PointerMove, kPad, 1}, {InputKind::PointerMove, kBox, 2}}},
        {"a press between two moves keeps all three",
         {{InputKind::PointerMove, kPad, 1}, {InputKind::ButtonDown, kPad, 2}, {InputKind::PointerMove, kPad, 3}},
         {{InputKind::PointerMove, kPad, 1}, {InputKind::ButtonDown, kPad, 2}, {InputKind::PointerMove, kPad, 3}}},
        {"presses and releases are never merged",
         {{InputKind::ButtonDown, kPad, 1},
          {InputKind::ButtonUp, kPad, 2},
          {InputKind::ButtonDown, kPad, 3},
          {InputKind::ButtonUp, kPad, 4}},
         {{InputKind::ButtonDown, kPad, 1},
          {InputKind::ButtonUp, kPad, 2},
          {InputKind::ButtonDown, kPad, 3},
          {InputKind::ButtonUp, kPad, 4}}},
        {"configurations of one frame: the latest",
         {{InputKind::Configure, kPad, 1}, {InputKind::Configure, kPad, 2}},
         {{InputKind::Configure, kPad, 2}}},
        {"a repaint that waits anywhere takes a second one in",
         {{InputKind::Repaint, kPad, 1}, {InputKind::ButtonDown, kPad, 2}, {InputKind::Repaint, kPad, 3}},
         {{InputKind::Repaint, kPad, 1}, {InputKind::ButtonDown, kPad, 2}}},
        {"repaints of two windows stay apart",
         {{InputKind::Repaint, kPad, 1}, {InputKind::Repaint, kBox, 2}},
         {{InputKind::Repaint, kPad, 1}, {InputKind::Repaint, kBox, 2}}},
        {"close requests and dismissals are all kept",
         {{InputKind::CloseRequest, kPad, 1},
          {InputKind::CloseRequest, kPad, 2},
          {InputKind::BoxDismiss, kBox, 3},
          {InputKind::BoxDismiss, kBox, 4}},
         {{InputKind::CloseRequest, kPad, 1},
          {InputKind::CloseRequest, kPad, 2},
          {InputKind::BoxDismiss, kBox, 3},
          {InputKind::BoxDismiss, kBox, 4}}},
    };
    for (const Case& c : cases) {
        InputQueue queue;
        for (const Record& r : c.pushed) {
            Input in;
            in.kind = r.kind;
            in.hwnd = r.hwnd;
            in.time = r.time;
            queue.Push(in);
        }
        for (const Record& r : c.taken) {
            Input in;
            ASSERT_TRUE(queue.Take(&in)) << c.what;
            EXPECT_EQ(in.kind, r.kind) << c.what;
            EXPECT_EQ(in.hwnd, r.hwnd) << c.what;
            EXPECT_EQ(in.time, r.time) << c.what;
        }
        Input rest;
        EXPECT_FALSE(queue.Take(&rest)) << c.what;
        EXPECT_TRUE(queue.Empty()) << c.what;
    }
}

}  // namespace
}  // namespace kf
