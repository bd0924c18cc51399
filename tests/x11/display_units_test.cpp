// display_units_test.cpp - the X11 display's pieces that need no X server: the
// XSETTINGS reader, X resources, font texts, text wrapping, the pull-down's items,
// texts in the pad's code page, the desktop's scale and the change between the pad's
// pixels and the server's, the cursor at a scale, and which changes a shown frame asks
// the server for.  (The cursor's and the icon's pixels are tested with the rest of
// resources/, in tests/resources/image_ops_test.cpp; what every display shares, in
// tests/shared.)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/window_info.h"
#include "platform/display.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_fonts.h"
#include "platform/x11/x11_image.h"
#include "platform/x11/x11_menu.h"
#include "platform/x11/x11_message_box.h"
#include "platform/x11/x11_scale.h"
#include "platform/x11/x11_settings.h"
#include "platform/x11/x11_text.h"
#include "platform/x11/x11_windows.h"

namespace kf::x11 {
namespace {

// ---- XSETTINGS ----------------------------------------------------------------

// The bytes of a _XSETTINGS_SETTINGS property, as a settings manager writes them.
class XSettingsBytes {
public:
    explicit XSettingsBytes(bool msb) : msb_(msb) {
        bytes_ = {static_cast<uint8_t>(msb ? 1 : 0), 0, 0, 0};
        Card32(7);  // serial
        Card32(0);  // count, set at the end
    }
    XSettingsBytes& Integer(const std::string& name, int32_t value) {
        Header(0, name);
        Card32(static_cast<uint32_t>(value));
        return Counted();
    }
    XSettingsBytes& String(const std::string& name, const std::string& value) {
        Header(1, name);
        Card32(static_cast<uint32_t>(value.size()));
        Padded(value);
        return Counted();
    }
    XSettingsBytes& Color(const std::string& name) {
        Header(2, name);
        for (int i = 0; i < 4; ++i) Card16(0xFFFF);
        return Counted();
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    void Header(uint8_t type, const std::string& name) {
        bytes_.push_back(type);
        bytes_.push_back(0);
        Card16(static_cast<uint16_t>(name.size()));
        Padded(name);
        Card32(0);  // last change serial
    }
    XSettingsBytes& Counted() {
        ++count_;
        for (int i = 0; i < 4; ++i) bytes_[8 + i] = static_cast<uint8_t>(count_ >> (8 * (msb_ ? 3 - i : i)));
        return *this;
    }
    void Card16(uint16_t v) {
        for (int i = 0; i < 2; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * (msb_ ? 1 - i : i))));
    }
    void Card32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * (msb_ ? 3 - i : i))));
    }
    void Padded(const std::string& s) {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    }
    bool msb_;
    uint32_t count_ = 0;
    std::vector<uint8_t> bytes_;
};

XSettingsBytes DesktopOf(bool msb) {
    XSettingsBytes b(msb);
    b.String("Net/ThemeName", "Adwaita").Color("Gtk/Color").Integer("Net/DoubleClickTime", 250);
    b.Integer("Gtk/CursorBlinkTime", 1200).Integer("Net/DoubleClickDistance", 8);
    return b;
}

TEST(XSettings, ReadsTheDoubleClickIntegersAmongOtherEntriesInEitherByteOrder) {
    for (bool msb : {false, true}) {
        XSettingsBytes b = DesktopOf(msb);
        DesktopSettings s = ParseXSettings(b.Bytes().data(), b.Bytes().size());
        EXPECT_EQ(s.double_click_time, 250) << (msb ? "MSB" : "LSB");
        EXPECT_EQ(s.double_click_distance, 8) << (msb ? "MSB" : "LSB");
    }
}

TEST(XSettings, ACutPropertyGivesWhatItHoldsAndNothingMore) {
    // Every prefix of the property: never a read past the end, never a wrong value.
    XSettingsBytes b = DesktopOf(false);
    const std::vector<uint8_t>& full = b.Bytes();
    for (size_t n = 0; n < full.size(); ++n) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
        DesktopSettings s = ParseXSettings(cut.data(), cut.size());
        EXPECT_TRUE(s.double_click_time == -1 || s.double_click_time == 250) << n;
        EXPECT_TRUE(s.double_click_distance == -1 || s.double_click_distance == 8) << n;
    }
    XSettingsBytes none(false);
    none.String("Net/ThemeName", "Adwaita");
    DesktopSettings s = ParseXSettings(none.Bytes().data(), none.Bytes().size());
    EXPECT_EQ(s.double_click_time, -1);
    EXPECT_EQ(s.double_click_distance, -1);
}

// ---- X resources ------------------------------------------------------------------

TEST(Settings, FindsClassInstanceAndWildcardNames) {
    Settings s(
        "Keyflick.doubleClickTime: 250\n"
        "keyflick.face.Helv: DejaVu Sans\n"
        "*codePage: 437\n"
        "Xft.dpi: 120\n"
        "Other.doubleClickTime: 999\n");
    EXPECT_EQ(s.Text("doubleClickTime", "400"), "250");
    EXPECT_EQ(s.Number("doubleClickTime", 400, 1, 10000), 250);
    EXPECT_EQ(s.Text("face.Helv", "Helvetica,sans-serif"), "DejaVu Sans");
    EXPECT_EQ(s.Text("codePage", "850"), "437");
    EXPECT_EQ(s.Text("delivery", "auto"), "auto");
    std::string dpi;
    EXPECT_TRUE(s.Raw("Xft.dpi", "Xft.Dpi", &dpi));
    EXPECT_EQ(dpi, "120");
    Settings empty(static_cast<const char*>(nullptr));
    EXPECT_EQ(empty.Number("doubleClickTime", 400, 1, 10000), 400);
}

TEST(Settings, ABadNumberIsReportedOnceAndTheDefaultHolds) {
    struct Case {
        const char* value;
        long expected;
        bool reported;
    };
    const Case cases[] = {
        // value     expected  reported
        {"300", 300, false},
        {" 300 ", 300, false},
        {"abc", 400, true},
        {"300ms", 400, true},
        {"0", 400, true},      // below the lowest
        {"20000", 400, true},  // above the highest
        {"99999999999999999999", 400, true},
    };
    for (const Case& c : cases) {
        std::string text = std::string("Keyflick.doubleClickTime: ") + c.value + "\n";
        Settings s(text.c_str());
        testing::internal::CaptureStderr();
        EXPECT_EQ(s.Number("doubleClickTime", 400, 1, 10000), c.expected) << c.value;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(!err.empty(), c.reported) << c.value << ": " << err;
        if (c.reported) {
            EXPECT_NE(err.find("Keyflick.doubleClickTime"), std::string::npos) << err;
        }
    }
}

// ---- texts ---------------------------------------------------------------------------

TEST(PadText, IsReadInTheCodePage) {
    const CodePage& cp850 = DefaultCodePage();
    EXPECT_EQ(Utf8FromPadText("PF1", cp850), "PF1");
    EXPECT_EQ(Utf8FromPadText("caf\x82", cp850), "caf\xC3\xA9");  // 0x82 is e acute in 850
    EXPECT_EQ(Utf8FromPadText("\x9C", cp850), "\xC2\xA3");        // the pound sign
    const CodePage* latin1 = FindCodePage("8859-1");
    ASSERT_NE(latin1, nullptr);
    EXPECT_EQ(Utf8FromPadText("caf\xE9", *latin1), "caf\xC3\xA9");
}

// ---- end signals ----------------------------------------------------------------

// ---- the desktop's scale ------------------------------------------------------------

// Xft.dpi first, then GDK_SCALE, then the server's own; the scale is the resolution
// over 96 to the nearest quarter, never below 1; values out of range count as unset.
TEST(DesktopResolution, ComesFromXftDpiElseGdkScaleElseTheScreen) {
    struct Case {
        const char* xft_dpi;
        const char* gdk_scale;
        double screen_dpi, dpi, scale;
    } cases[] = {
        // Xft.dpi  GDK_SCALE  screen   dpi    scale
        {nullptr, nullptr, 96, 96, 1},   {"192", nullptr, 96, 192, 2},
        {"192", "3", 96, 192, 2},  // the resource wins
        {"144", nullptr, 96, 144, 1.5},  {"120", nullptr, 96, 120, 1.25},
        {"110", nullptr, 96, 110, 1.25},                                // 1.146: the nearest quarter
        {"100", nullptr, 96, 100, 1},    {"72", nullptr, 96, 72, 1},    // never below 1
        {"96.5", nullptr, 96, 96.5, 1},  {"2000", nullptr, 96, 96, 1},  // out of range: the screen's
        {"x", "2", 96, 192, 2},          {nullptr, "2", 100, 192, 2},
        {nullptr, "0", 100, 100, 1},     {nullptr, "1.5", 100, 100, 1},  // whole numbers only
        {nullptr, "9", 163, 163, 1.75},  {nullptr, nullptr, 0, 96, 1},
    };
    for (const Case& c : cases) {
        Resolution r = ChooseResolution(c.xft_dpi, c.gdk_scale, c.screen_dpi);
        std::string what = std::string(c.xft_dpi ? c.xft_dpi : "-") + " / " + (c.gdk_scale ? c.gdk_scale : "-");
        EXPECT_DOUBLE_EQ(r.dpi, c.dpi) << what;
        EXPECT_DOUBLE_EQ(r.scale, c.scale) << what;
    }
}

// Edges scale one by one, so that a row of cells stays without gaps or overlaps at any
// scale, and back in the pad's pixels every edge is where it was.
TEST(Scale, KeepsNeighbouringCellsTouchingAndComesBackToThePadsPixels) {
    for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        Connection c;
        c.width = 1366;
        c.height = 768;
        c.scale = scale;
        int right = c.PxBox(Box{0, 0, 37, 20}).w;
        for (int x = 37; x < 400; x += 37) {
            Box px = c.PxBox(Box{x, 5, 37, 20});
            EXPECT_EQ(px.x, right) << "scale " << scale << ", cell at " << x;
            right = px.x + px.w;
            Box back = c.LogicalBox(px);
            EXPECT_TRUE(back.x == x && back.y == 5 && back.w == 37 && back.h == 20) << "scale " << scale;
        }
        // the screen's corners are the platform's, y up
        EXPECT_EQ(c.PlatformX(0), 0);
        EXPECT_EQ(c.PlatformY(c.height - 1), 0) << "scale " << scale;
        EXPECT_EQ(c.PlatformY(0), c.LogicalHeight() - 1) << "scale " << scale;
        EXPECT_EQ(c.PlatformX(c.width - 1), c.LogicalWidth() - 1) << "scale " << scale;
        EXPECT_EQ(c.PlatformY(c.RowOf(100)), 100) << "scale " << scale;
    }
}

// Pointer 200 at a scale: each pixel becomes a block of them, the nearest for a scale
// between whole numbers.
TEST(ScaledPixels, RepeatEachPixelToTheScale) {
    const std::vector<uint32_t> two_by_two{1, 2, 3, 4};
    int w = 0, h = 0;
    EXPECT_EQ(ScaledPixels(two_by_two, 2, 2, 1, &w, &h), two_by_two);
    EXPECT_EQ(ScaledPixels(two_by_two, 2, 2, 2, &w, &h),
              (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    std::vector<uint32_t> big(64 * 64, 7);
    EXPECT_EQ(ScaledPixels(big, 64, 64, 1.25, &w, &h).size(), 80u * 80u);
    EXPECT_EQ(w, 80);
}

// ---- a shown frame's changes ------------------------------------------------------

// A shown frame asks the server only for what differs both from the server's last word
// and from its own last request: a ConfigureNotify that still reports an older request
// (or the window manager's own answer) must not make it ask again and again.
TEST(FrameChangesToAsk, AsksOnlyForWhatNeitherTheServerNorTheLastRequestSays) {
    constexpr unsigned kSize = CWWidth | CWHeight, kPlace = CWX | CWY;
    struct Case {
        const char* what;
        bool known_valid;
        Box known, asked, wanted;
        unsigned changes;
    } cases[] = {
        {"nothing new", true, {10, 20, 300, 200}, {10, 20, 300, 200}, {10, 20, 300, 200}, 0},
        {"a new size", true, {10, 20, 300, 200}, {10, 20, 300, 200}, {10, 20, 320, 200}, kSize},
        {"a new place", true, {10, 20, 300, 200}, {10, 20, 300, 200}, {15, 20, 300, 200}, kPlace},
        {"both new", true, {10, 20, 300, 200}, {10, 20, 300, 200}, {15, 25, 320, 210}, kSize | kPlace},
        {"asked already, the server still says the old",
         true,
         {10, 20, 300, 200},
         {15, 25, 320, 210},
         {15, 25, 320, 210},
         0},
        {"the server says it already, asked for another",
         true,
         {15, 25, 320, 210},
         {10, 20, 300, 200},
         {15, 25, 320, 210},
         0},
        {"no word from the server: the size still counts",
         false,
         {0, 0, 0, 0},
         {0, 0, 300, 200},
         {0, 0, 320, 200},
         kSize},
        {"no word from the server: a place waits for it", false, {0, 0, 0, 0}, {0, 0, 300, 200}, {40, 50, 300, 200}, 0},
        {"no word from the server, asked already", false, {0, 0, 0, 0}, {0, 0, 300, 200}, {0, 0, 300, 200}, 0},
    };
    for (const Case& c : cases) {
        XWin w;
        w.kind = core::Kind::Frame;
        w.mapped = true;
        w.known_valid = c.known_valid;
        w.known = c.known;
        w.asked = c.asked;
        EXPECT_EQ(FrameChangesToAsk(w, c.wanted), c.changes) << c.what;
    }
}

// ---- the waiting input ----------------------------------------------------------

}  // namespace
}  // namespace kf::x11
