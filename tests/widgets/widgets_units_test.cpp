// widgets_units_test.cpp - the platform's widgets that every real display shows, without
// a display: the pull-down (its items, keys, clicks and place on the screen), the
// system menu's arming by a right click, the message box's OK button, the font texts,
// the wrapping of a box's text and the flip between y up and y down.  Each widget is
// driven through the one event shape and draws into a painter that records.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/shared/code_page.h"
#include "platform/widgets/event.h"
#include "platform/widgets/font_patterns.h"
#include "platform/widgets/geometry.h"
#include "platform/widgets/menu_items.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/painter.h"
#include "platform/widgets/pull_down.h"
#include "platform/widgets/system_menu.h"
#include "platform/widgets/wrap_text.h"

namespace kf::widgets {
namespace {

// What each display carries out itself: X11 moves and sizes through the window
// manager; a Wayland layer surface is sized by the pad alone.
const std::vector<USHORT> kX11Offers = {SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_CLOSE};
const std::vector<USHORT> kWaylandOffers = {SC_MOVE, SC_MINIMIZE, SC_CLOSE};

// A painter whose units are the pad's pixels and whose font is ten pixels a character
// (not a byte); it keeps what was drawn.
class RecordingPainter final : public Painter {
public:
    struct Filled {
        Box box;
        uint32_t rgb;
    };
    int Px(int pad_pixels) const override { return pad_pixels; }
    int TextWidth(const Font* font, const std::string& utf8) override {
        if (font == nullptr) return 0;
        int n = 0;
        for (unsigned char ch : utf8) n += (ch & 0xC0) != 0x80;
        return 10 * n;
    }
    void Fill(const Box& box, uint32_t rgb) override { fills.push_back(Filled{box, rgb}); }
    void Text(const Font*, const std::string& utf8, int, int, uint32_t, const Box*) override { texts.push_back(utf8); }
    void Triangle(const Box&, uint32_t, uint32_t) override { ++triangles; }

    std::vector<Filled> fills;
    std::vector<std::string> texts;
    int triangles = 0;
};

const Font kFont{12, 3};

// ---- font texts -------------------------------------------------------------------

TEST(FontName, SplitsPointsAndFaceAndRefusesOtherForms) {
    struct Case {
        const char* text;
        bool ok;
        double points;
        const char* face;
    };
    const Case cases[] = {
        // text                     ok     points  face
        {"8.Helv", true, 8, "Helv"},
        {"10.System Monospaced", true, 10, "System Monospaced"},
        {"12.System Proportional", true, 12, "System Proportional"},
        {"24.Helv", true, 24, "Helv"},
        {"", false, 0, ""},
        {"Helv", false, 0, ""},
        {".Helv", false, 0, ""},
        {"8.", false, 0, ""},
        {"8Helv", false, 0, ""},
        {"0.Helv", false, 0, ""},
        {"999.Helv", false, 0, ""},
    };
    for (const Case& c : cases) {
        FontName name;
        ASSERT_EQ(ParseFontName(c.text, &name), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(name.points, c.points) << c.text;
        EXPECT_EQ(name.face, c.face) << c.text;
    }
}

// ---- wrapping a box's text ---------------------------------------------------------

// Ten pixels a character (not a byte), so that the cuts are easy to read.
int TenPerCharacter(const std::string& s) {
    int n = 0;
    for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
    return 10 * n;
}

TEST(WrapText, BreaksAtLineEndsThenBlanksThenCharacters) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"short", 100, {"short"}},
        {"one two three", 70, {"one two", "three"}},
        {"one  two", 40, {"one", "two"}},
        {"abcdefghij", 50, {"abcde", "fghij"}},
        {"a\nb", 100, {"a", "b"}},
        {"Line 3: bad\r\nnext", 200, {"Line 3: bad", "next"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 20, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
        {"x", 5, {"x"}},  // wider than the box: still shown
        {"", 100, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.width, TenPerCharacter), c.lines) << c.text;
}

// ---- the pull-down's items ---------------------------------------------------------

TEST(PullDownItems, KeepsThePadsItemsAndTheSystemItemsThatTheDisplayCarriesOut) {
    const core::MenuItemView menu[] = {
        {0, MIS_SEPARATOR, ""},  // a separator first is dropped
        {301, MIS_TEXT, "~Target Another Window"},
        {300, MIS_TEXT, "~About"},
        {0, MIS_SEPARATOR, ""},
        {SC_RESTORE, MIS_TEXT | MIS_SYSCOMMAND, "~Restore"},
        {0, MIS_SEPARATOR, ""},  // a second separator in a row is dropped
        {SC_MOVE, MIS_TEXT | MIS_SYSCOMMAND, "~Move"},
        {SC_SIZE, MIS_TEXT | MIS_SYSCOMMAND, "~Size"},
        {SC_MINIMIZE, MIS_TEXT | MIS_SYSCOMMAND, "Mi~nimize"},
        {SC_MAXIMIZE, MIS_TEXT | MIS_SYSCOMMAND, "Ma~ximize"},
        {SC_CLOSE, MIS_TEXT | MIS_SYSCOMMAND, "~Close"},
        {0, MIS_SEPARATOR, ""},  // and a separator last
    };
    std::vector<PullDownItem> items = PullDownItems(menu, std::size(menu), DefaultCodePage(), kX11Offers);
    struct Want {
        USHORT id;
        bool separator;
        const char* label;
        int mnemonic;
    };
    const Want want[] = {
        {301, false, "Target Another Window", 0},
        {300, false, "About", 0},
        {0, true, "", -1},
        {SC_MOVE, false, "Move", 0},
        {SC_SIZE, false, "Size", 0},
        {SC_MINIMIZE, false, "Minimize", 2},
        {SC_CLOSE, false, "Close", 0},
    };
    ASSERT_EQ(items.size(), std::size(want));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, want[i].id) << i;
        EXPECT_EQ(items[i].separator, want[i].separator) << i;
        EXPECT_EQ(items[i].label, want[i].label) << i;
        EXPECT_EQ(items[i].mnemonic, want[i].mnemonic) << i;
    }
}

// A window that lies from row 100 down to row 129 (its edges 100 and 130 from the top)
// holds the pointer on its top and bottom rows, not on the rows outside them: the core
// takes a window to hold yBottom <= y < yTop.
TEST(YFlip, APointerOnAWindowsEdgeRowsIsInsideIt) {
    const YFlip flip{800};
    const LONG top = flip.EdgeY(100), bottom = flip.EdgeY(130);
    auto inside = [&](LONG row) {
        const LONG y = flip.PointY(row);
        return bottom <= y && y < top;
    };
    EXPECT_FALSE(inside(99));
    EXPECT_TRUE(inside(100));
    EXPECT_TRUE(inside(129));
    EXPECT_FALSE(inside(130));
    // the span's own rows: the top one is the highest point, the bottom one 0
    EXPECT_EQ(flip.PointY(0), 799);
    EXPECT_EQ(flip.PointY(799), 0);
    EXPECT_EQ(flip.RowOf(flip.PointY(123)), 123);
    EXPECT_EQ(flip.EdgeOf(flip.EdgeY(123)), 123);
    // a rectangle of the platform comes out at its rows, as tall as it is
    const Box box = BoxOfRect(RECTL{10, flip.EdgeY(130), 60, flip.EdgeY(100)}, 800);
    EXPECT_EQ(box.x, 10);
    EXPECT_EQ(box.y, 100);
    EXPECT_EQ(box.w, 50);
    EXPECT_EQ(box.h, 30);
    EXPECT_TRUE(box.Contains(10, 100));
    EXPECT_TRUE(box.Contains(59, 129));
    EXPECT_FALSE(box.Contains(60, 129));
    EXPECT_FALSE(box.Contains(10, 130));
}

TEST(PullDownItems, AnItemNotOfferedIsLeftOutWithoutLeavingTwoSeparatorsOrOneAtAnEnd) {
    core::MenuItemView items[] = {
        {SC_SIZE, MIS_TEXT | MIS_SYSCOMMAND, "~Size"},   {0, MIS_SEPARATOR, ""},
        {301, MIS_TEXT, "~Target Another Window"},       {0, MIS_SEPARATOR, ""},
        {SC_MOVE, MIS_TEXT | MIS_SYSCOMMAND, "~Move"},   {0, MIS_SEPARATOR, ""},
        {SC_SIZE, MIS_TEXT | MIS_SYSCOMMAND, "~Size"},   {0, MIS_SEPARATOR, ""},
        {SC_CLOSE, MIS_TEXT | MIS_SYSCOMMAND, "~Close"}, {0, MIS_SEPARATOR, ""},
        {SC_SIZE, MIS_TEXT | MIS_SYSCOMMAND, "~Size"},
    };
    std::vector<PullDownItem> shown = PullDownItems(items, std::size(items), DefaultCodePage(), kWaylandOffers);
    std::vector<std::string> labels;
    for (const PullDownItem& item : shown) labels.push_back(item.separator ? "-" : item.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Target Another Window", "-", "Move", "-", "Close"}));
}

TEST(MenuKeys, ArrowsSkipSeparatorsAndWrapEnterChoosesEscClosesLettersChoose) {
    core::MenuItemView items[] = {
        {301, MIS_TEXT, "~Target Another Window"},
        {0, MIS_SEPARATOR, ""},
        {SC_MOVE, MIS_TEXT | MIS_SYSCOMMAND, "~Move"},
        {SC_CLOSE, MIS_TEXT | MIS_SYSCOMMAND, "~Close"},
    };
    std::vector<PullDownItem> menu = PullDownItems(items, std::size(items), DefaultCodePage(), kX11Offers);
    ASSERT_EQ(menu.size(), 4u);  // Target, separator, Move, Close
    constexpr uint32_t kUp = 0xFF52, kDown = 0xFF54, kReturn = 0xFF0D, kEscape = 0xFF1B;
    struct Case {
        int highlighted;
        uint32_t key;
        MenuKeyResult::Action action;
        int index;
    };
    const Case cases[] = {
        // lit  key      action                      index
        {-1, kDown, MenuKeyResult::Highlight, 0},  // nothing lit: the first
        {-1, kUp, MenuKeyResult::Highlight, 3},    // ... or the last
        {0, kDown, MenuKeyResult::Highlight, 2},   // over the separator
        {2, kUp, MenuKeyResult::Highlight, 0},
        {3, kDown, MenuKeyResult::Highlight, 0},  // round the end
        {2, kReturn, MenuKeyResult::Choose, 2},
        {-1, kReturn, MenuKeyResult::Nothing, -1},  // nothing lit, nothing chosen
        {2, 0x20, MenuKeyResult::Choose, 2},        // the space bar
        {0, kEscape, MenuKeyResult::Close, -1},
        {-1, 'c', MenuKeyResult::Choose, 3},  // a mnemonic, either case
        {-1, 'M', MenuKeyResult::Choose, 2},
        {-1, 'x', MenuKeyResult::Nothing, -1},
        {-1, 0xFF0B, MenuKeyResult::Nothing, -1},  // another key
    };
    for (const Case& c : cases) {
        MenuKeyResult r = MenuKey(menu, c.highlighted, c.key);
        EXPECT_EQ(r.action, c.action) << c.highlighted << " " << c.key;
        if (c.action != MenuKeyResult::Nothing && c.action != MenuKeyResult::Close) {
            EXPECT_EQ(r.index, c.index) << c.highlighted << " " << c.key;
        }
    }
}

// ---- the pull-down ----------------------------------------------------------------

class PullDownTest : public testing::Test {
protected:
    void SetUp() override {
        const core::MenuItemView items[] = {
            {301, MIS_TEXT, "~Target Another Window"},
            {0, MIS_SEPARATOR, ""},
            {SC_MOVE, MIS_TEXT | MIS_SYSCOMMAND, "~Move"},
            {SC_CLOSE, MIS_TEXT | MIS_SYSCOMMAND, "~Close"},
        };
        menu_.Layout(PullDownItems(items, std::size(items), DefaultCodePage(), kWaylandOffers), painter_, &kFont);
        ASSERT_FALSE(menu_.Empty());
    }
    // A point in the middle of an item's row.
    int RowOf(int index) const {
        for (int y = 0; y < menu_.Height(); ++y)
            if (menu_.ItemAt(y) == index) return y + 2;
        return -1;
    }
    RecordingPainter painter_;
    PullDown menu_;
};

TEST_F(PullDownTest, APressOutsideClosesItAndAReleaseOverAnItemChoosesIt) {
    using Act = PullDown::Outcome::Act;
    const int w = menu_.Width(), h = menu_.Height();
    struct Case {
        const char* what;
        Event ev;
        Act act;
        USHORT id;
    };
    const Case cases[] = {
        {"a press inside", Event::Press(5, RowOf(0), 1), Act::Nothing, 0},
        {"a press left of it", Event::Press(-1, RowOf(0), 1), Act::Closed, 0},
        {"a press below it", Event::Press(5, h, 1), Act::Closed, 0},
        {"a press right of it", Event::Press(w, 0, 3), Act::Closed, 0},
        {"a release over the first item", Event::Release(5, RowOf(0), 1), Act::Chosen, 301},
        {"a release over the last item", Event::Release(w - 1, RowOf(3), 2), Act::Chosen, SC_CLOSE},
        {"a release outside", Event::Release(w + 5, RowOf(2), 1), Act::Nothing, 0},
        {"a release above it", Event::Release(5, -1, 1), Act::Nothing, 0},
    };
    for (const Case& c : cases) {
        const PullDown::Outcome out = menu_.Handle(c.ev);
        EXPECT_EQ(out.act, c.act) << c.what;
        EXPECT_EQ(out.id, c.id) << c.what;
    }
    // a separator is no item: a release over it chooses nothing
    int separator = -1;
    for (int y = 0; y < h && separator < 0; ++y)
        if (menu_.ItemAt(y) < 0) separator = y;
    ASSERT_GE(separator, 0);
    EXPECT_EQ(menu_.Handle(Event::Release(5, separator, 1)).act, Act::Nothing);
}

TEST_F(PullDownTest, ThePointerLightsTheItemUnderItAndNoneOnceItHasLeft) {
    EXPECT_EQ(menu_.Highlighted(), -1);
    EXPECT_TRUE(menu_.Handle(Event::Motion(5, RowOf(2))).repaint);
    EXPECT_EQ(menu_.Highlighted(), 2);
    EXPECT_FALSE(menu_.Handle(Event::Motion(9, RowOf(2))).repaint);  // the same item: nothing to draw
    EXPECT_TRUE(menu_.Handle(Event::Motion(-3, RowOf(2))).repaint);
    EXPECT_EQ(menu_.Highlighted(), -1);
    // the lit item is drawn in the highlight's colour, and Enter chooses it
    menu_.Handle(Event::Motion(5, RowOf(3)));
    painter_.fills.clear();
    menu_.Paint(painter_);
    bool lit = false;
    for (const auto& f : painter_.fills) lit = lit || (f.box.Contains(5, RowOf(3)) && !f.box.Contains(5, RowOf(2)));
    EXPECT_TRUE(lit);
    const PullDown::Outcome out = menu_.Handle(Event::Key(0xFF0D));
    EXPECT_EQ(out.act, PullDown::Outcome::Act::Chosen);
    EXPECT_EQ(out.id, SC_CLOSE);
}

TEST_F(PullDownTest, ItOpensAtThePointAndStaysOnTheScreen) {
    const int w = menu_.Width(), h = menu_.Height();
    struct Case {
        int x, y, screen_w, screen_h;
        int want_x, want_y;
    };
    const Case cases[] = {
        {10, 20, 1000, 800, 10, 20},               // room below and right
        {990, 20, 1000, 800, 1000 - w, 20},        // moved left
        {10, 790, 1000, 800, 10, 790 - h},         // above the point
        {995, 799, 1000, 800, 1000 - w, 799 - h},  // both
    };
    for (const Case& c : cases) {
        const Box place = menu_.PlaceAt(c.x, c.y, c.screen_w, c.screen_h);
        EXPECT_EQ(place.x, c.want_x) << c.x << "," << c.y;
        EXPECT_EQ(place.y, c.want_y) << c.x << "," << c.y;
        EXPECT_EQ(place.w, w);
        EXPECT_EQ(place.h, h);
    }
}

// ---- the system menu's arming ----------------------------------------------------

TEST(MenuArming, ASingleRightClickOpensOnceTheIntervalHasPassedAndADoubleOneNever) {
    using Clock = MenuArming::Clock;
    using std::chrono::milliseconds;
    const Clock::time_point t0 = Clock::now();
    const HWND frame = 7;
    MenuArming arming;
    MenuArming::Armed armed;

    // a single click: nothing is due until it is released and the interval is over
    arming.Arm(frame, 40, 50, 0, 400, t0);
    EXPECT_EQ(arming.Deadline(), Clock::time_point::max());  // still held
    EXPECT_FALSE(arming.Due(t0 + milliseconds(500), &armed));
    arming.Released();
    EXPECT_EQ(arming.Deadline(), t0 + milliseconds(400));
    EXPECT_FALSE(arming.Due(t0 + milliseconds(399), &armed));
    ASSERT_TRUE(arming.Due(t0 + milliseconds(400), &armed));
    EXPECT_EQ(armed.frame, frame);
    EXPECT_EQ(armed.x, 40);
    EXPECT_EQ(armed.y, 50);
    EXPECT_FALSE(arming.Due(t0 + milliseconds(900), &armed));  // once only

    // a double click: the second press within the interval disarms
    arming.Arm(frame, 40, 50, 0, 400, t0);
    arming.Released();
    arming.Arm(frame, 40, 50, 150, 400, t0 + milliseconds(150));
    arming.Released();
    EXPECT_EQ(arming.Deadline(), Clock::time_point::max());
    EXPECT_FALSE(arming.Due(t0 + milliseconds(1000), &armed));

    // a second press after the interval is a click of its own
    arming.Arm(frame, 1, 2, 0, 400, t0);
    arming.Released();
    arming.Arm(frame, 3, 4, 450, 400, t0 + milliseconds(450));
    arming.Released();
    ASSERT_TRUE(arming.Due(t0 + milliseconds(850), &armed));
    EXPECT_EQ(armed.x, 3);

    // another button, a press on none of ours, and a frame that goes away disarm
    for (int how = 0; how < 3; ++how) {
        arming.Arm(frame, 1, 2, 0, 400, t0);
        if (how == 0) arming.Disarm();
        if (how == 1) arming.Arm(0, 1, 2, 500, 400, t0 + milliseconds(500));
        if (how == 2) arming.Forget(frame);
        arming.Released();
        EXPECT_FALSE(arming.Due(t0 + milliseconds(2000), &armed)) << how;
    }
    // forgetting another frame keeps it
    arming.Arm(frame, 1, 2, 0, 400, t0);
    arming.Forget(frame + 1);
    arming.Released();
    EXPECT_TRUE(arming.Due(t0 + milliseconds(400), &armed));

    // The presses' own times tell a double click, however late they are read: a second
    // press 150 ms after the first, read after the interval has run out, still disarms;
    // a second press 500 ms after the first, read at once, is a click of its own.  The
    // event times are 32 bits that wrap around.
    const ULONG before_wrap = 0xFFFFFFC0u;
    arming.Arm(frame, 1, 2, before_wrap, 400, t0);
    arming.Released();
    arming.Arm(frame, 1, 2, before_wrap + 150, 400, t0 + milliseconds(900));
    arming.Released();
    EXPECT_FALSE(arming.Due(t0 + milliseconds(2000), &armed));
    arming.Arm(frame, 1, 2, 1000, 400, t0);
    arming.Released();
    arming.Arm(frame, 5, 6, 1500, 400, t0 + milliseconds(100));
    arming.Released();
    ASSERT_TRUE(arming.Due(t0 + milliseconds(500), &armed));
    EXPECT_EQ(armed.x, 5);
}

// ---- the message box -------------------------------------------------------------

class MessageBoxTest : public testing::Test {
protected:
    RecordingPainter painter_;
    MessageBox box_{painter_, &kFont, "Keyflick", "Choose the target window, then press OK.", 1024, true};
    int ok_x() const { return box_.Ok().x + box_.Ok().w / 2; }
    int ok_y() const { return box_.Ok().y + box_.Ok().h / 2; }
};

TEST_F(MessageBoxTest, OkLooksPressedWhileHeldOverItAndAReleaseOverItDismisses) {
    EXPECT_FALSE(box_.Pressed());
    EXPECT_TRUE(box_.Handle(Event::Press(ok_x(), ok_y(), 1)).repaint);
    EXPECT_TRUE(box_.Pressed());
    // dragged off it: it looks raised, and a release there dismisses nothing
    EXPECT_TRUE(box_.Handle(Event::Motion(1, 1)).repaint);
    EXPECT_FALSE(box_.Pressed());
    EXPECT_TRUE(box_.Handle(Event::Motion(ok_x(), ok_y())).repaint);  // and back
    EXPECT_TRUE(box_.Pressed());
    EXPECT_FALSE(box_.Handle(Event::Motion(ok_x() + 1, ok_y())).repaint);
    box_.Handle(Event::Motion(1, 1));
    EXPECT_FALSE(box_.Handle(Event::Release(1, 1, 1)).dismissed);
    EXPECT_FALSE(box_.Pressed());
    // pressed and released over it
    box_.Handle(Event::Press(ok_x(), ok_y(), 1));
    const MessageBox::Outcome out = box_.Handle(Event::Release(ok_x(), ok_y(), 1));
    EXPECT_TRUE(out.dismissed);
    EXPECT_FALSE(box_.Pressed());
}

TEST_F(MessageBoxTest, OnlyButtonOnePressedOnOkAndEnterEscOrSpaceDismiss) {
    struct Case {
        const char* what;
        std::vector<Event> events;
        bool dismissed;
    };
    const Case cases[] = {
        {"the right button", {Event::Press(ok_x(), ok_y(), 2), Event::Release(ok_x(), ok_y(), 2)}, false},
        {"pressed beside, released on it", {Event::Press(1, 1, 1), Event::Release(ok_x(), ok_y(), 1)}, false},
        {"a release alone", {Event::Release(ok_x(), ok_y(), 1)}, false},
        {"Enter", {Event::Key(0xFF0D)}, true},
        {"the keypad's Enter", {Event::Key(0xFF8D)}, true},
        {"Esc", {Event::Key(0xFF1B)}, true},
        {"the space bar", {Event::Key(0x20)}, true},
        {"a letter", {Event::Key('o')}, false},
        {"Tab", {Event::Key(0xFF09)}, false},
    };
    for (const Case& c : cases) {
        MessageBox box(painter_, &kFont, "Keyflick", "Text", 1024, false);
        bool dismissed = false;
        for (const Event& ev : c.events) dismissed = dismissed || box.Handle(ev).dismissed;
        EXPECT_EQ(dismissed, c.dismissed) << c.what;
    }
}

TEST_F(MessageBoxTest, ALongTextIsWrappedInsideTheBoxAndEveryLineIsDrawn) {
    const std::string text(200, 'x');
    MessageBox narrow(painter_, &kFont, "Keyflick", text, 300, false);
    EXPECT_GT(narrow.Lines().size(), 1u);
    EXPECT_LE(narrow.Width(), 300);
    for (const std::string& line : narrow.Lines()) EXPECT_LE(painter_.TextWidth(&kFont, line), narrow.Width());
    painter_.texts.clear();
    narrow.Paint(painter_);
    for (const std::string& line : narrow.Lines())
        EXPECT_NE(std::find(painter_.texts.begin(), painter_.texts.end(), line), painter_.texts.end()) << line;
    EXPECT_EQ(painter_.triangles, 1);  // the warning sign
}

}  // namespace
}  // namespace kf::widgets
