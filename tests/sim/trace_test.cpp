// The trace lines: how texts are quoted, how parameters are written in hexadecimal,
// and how windows and pointers are named.
#include "platform/dos.h"
#include "tests/core/core_fixture.h"

namespace kf::test {
namespace {

class TraceTest : public CoreTest {};

TEST_F(TraceTest, TextsAreQuotedWithEscapes) {
    struct Case {
        const char* text;
        const char* line;
    };
    // Newline, carriage return and tab have letter escapes. Other control bytes and everything
    // from 0x7F up become \x with two upper-case digits, while 0x20 to 0x7E stay as they are,
    // apart from the quote and the backslash.
    const Case cases[] = {
        // text                      line
        {"plain text", R"(msgbox desktop "plain text")"},
        {"", R"(msgbox desktop "")"},
        {"back\\slash", R"(msgbox desktop "back\\slash")"},
        {"say \"hi\"", R"(msgbox desktop "say \"hi\"")"},
        {"a\nb\rc\td", R"(msgbox desktop "a\nb\rc\td")"},
        {"\x1A\x01\x1F", R"(msgbox desktop "\x1A\x01\x1F")"},
        {"\x7F\x80\xE9\xFF", R"(msgbox desktop "\x7F\x80\xE9\xFF")"},
        {" ~!09AZaz}", R"(msgbox desktop " ~!09AZaz}")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this the line of the previous case would still be in the trace and the
        // comparison with a single line would fail.
        sim::Reset();
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, c.text, "", 800, MB_OK);
        EXPECT_EQ(sim::Trace(), std::vector<std::string>{c.line});
    }
}

TEST_F(TraceTest, ParametersAreUpperCaseHexOfFixedWidth) {
    sim::Reset();
    HWND editor = sim::DeclareWindow("editor", 400, 100, 300, 200);
    // The message number is padded to four digits and each parameter to eight, whatever its value:
    // 0xabcdef is written as 0x00ABCDEF.
    WinPostMsg(editor, WM_CHAR, 0x3B011006, 0x00203B00);
    WinPostMsg(editor, 0x0001, 0, 0xFFFFFFFFu);
    WinPostMsg(editor, 0xABCD, 0xabcdef, 0x1);
    DosSleep(5);
    // Above the signed 32-bit maximum of 2147483647, so a duration printed as signed would come
    // out negative.
    DosSleep(4000000000u);
    DosBeep(1200, 40);
    EXPECT_EQ(sim::Trace(), (std::vector<std::string>{
                                "post editor 0x007A 0x3B011006 0x00203B00",
                                "post editor 0x0001 0x00000000 0xFFFFFFFF",
                                "post editor 0xABCD 0x00ABCDEF 0x00000001",
                                "sleep 5",
                                "sleep 4000000000",
                                "beep 1200 40",
                            }));
}

TEST_F(TraceTest, WindowsAreNamedByWhatTheyAre) {
    Start();
    HWND editor = sim::DeclareWindow("editor", 400, 100, 300, 200);
    HWND field = sim::DeclareWindow("field", 1, 1, 10, 10, editor);
    TheProbe().hook = [](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT*) {
        if (msg == WM_CREATE) {
            // Id 107 is traced as button7. Id 100 would be number 0, which no button has, so that
            // window is named by its handle instead.
            WinCreateWindow(hwnd, WC_BUTTON, "", WS_VISIBLE, 1, 1, 1, 1, hwnd, HWND_TOP, 107, nullptr, nullptr);
            WinCreateWindow(hwnd, WC_BUTTON, "", WS_VISIBLE, 1, 1, 1, 1, hwnd, HWND_TOP, 100, nullptr, nullptr);
        }
        return false;
    };
    MakeFrame();
    // The handle is known only at run time, so the expected name is formatted from it. Ten
    // characters and the terminating zero fit the 16 bytes.
    HWND odd_button = WinWindowFromID(client, 100);
    char odd_name[16];
    std::snprintf(odd_name, sizeof odd_name, "0x%08X", odd_button);
    struct Case {
        HWND hwnd;
        std::string name;
    };
    const Case cases[] = {
        {0, "none"},
        {HWND_DESKTOP, "desktop"},
        {frame, "frame"},
        {client, "client"},
        {WinWindowFromID(frame, FID_TITLEBAR), "titlebar"},
        {WinWindowFromID(frame, FID_SYSMENU), "sysmenu"},
        {WinWindowFromID(client, 107), "button7"},
        {odd_button, odd_name},  // id 100 is no button number
        {editor, "editor"},
        {field, "field"},
        {0x00123456, "0x00123456"},
    };
    // WinSetFocus serves as the probe because it writes one line with the window's name.
    // ClearTrace drops the earlier lines but keeps the windows declared above, which the later
    // cases still need. The last handle belongs to no window made here and is still traced, as
    // bare hexadecimal.
    for (const Case& c : cases) {
        sim::ClearTrace();
        WinSetFocus(HWND_DESKTOP, c.hwnd);
        EXPECT_EQ(sim::Trace(), std::vector<std::string>{"focus " + c.name});
    }
}

TEST_F(TraceTest, OwnersOfBoxesAreNamedLikeWindows) {
    Start();
    MakeFrame();
    sim::ClearTrace();
    // The parent is the desktop in both calls, so the name in the trace can only come from the
    // second argument, the owner. An owner of 0 is written as none.
    WinMessageBox(HWND_DESKTOP, client, "Run-time Error: STRING length too long.", "", 800, MB_OK);
    WinMessageBox(HWND_DESKTOP, 0, "x", "", 800, MB_OK);
    EXPECT_EQ(sim::Trace(), (std::vector<std::string>{"msgbox client \"Run-time Error: STRING length too long.\"",
                                                      "msgbox none \"x\""}));
}

}  // namespace
}  // namespace kf::test
