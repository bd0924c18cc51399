// The delivery of keystrokes to other clients on a headless sway: text into foot (its
// tty raw, so that every byte that a key makes arrives), key events in wev, the
// choice of the window, and the faults that must not type into anything.
#include "model/pad_model.h"
#include "platform/shared/code_page.h"
#include "platform/shared/end_signals.h"
#include "platform/shared/key_symbols.h"
#include "platform/wayland/wayland_foreign.h"
#include "platform/wayland/wayland_json.h"
#include "platform/wayland/wayland_pick_rule.h"
#include "tests/wayland-delivery/wayland_fixture.h"
#include "tests/x11-delivery/pad_messages.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kf::test {
namespace {

// One compositor per group of cases; every case makes its own Foreign, then its own
// targets (a client that was running before the pad's keyboard existed makes its
// keyboard only when the seat tells it one came), and ends them.
class WaylandGroup : public testing::Test {
protected:
    static void SetUpTestSuite() {
        sway_ = new Sway;
        if (!sway_->Start(&why_)) {
            delete sway_;
            sway_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete sway_;
        sway_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(sway_, nullptr) << why_;
        SetDefaultButtons();
        setenv("SWAYSOCK", sway_->SwaySocket().c_str(), 1);
        MakeForeign("1252");
    }
    void TearDown() override {
        foreign_.reset();
        if (display_) wl_display_disconnect(display_);
        display_ = nullptr;
        if (sway_) sway_->EndClients();
    }

    void MakeForeign(const char* code_page) {
        foreign_.reset();
        if (display_) wl_display_disconnect(display_);
        display_ = sway_->Connect();
        ASSERT_NE(display_, nullptr);
        foreign_ = std::make_unique<wayland::Foreign>(display_, signals_, *FindCodePage(code_page));
    }

    bool Post(HWND w, const Message& m) {
        return foreign_->PostForeign(w, WM_CHAR, MPFROMLONG(m.mp1), MPFROMLONG(m.mp2));
    }
    // A press of built-in button n.
    void Button(HWND w, int n) {
        const KeyPair p = BuiltinPair(n);
        Post(w, p.down);
        Post(w, p.up);
        foreign_->EndPress();
    }
    // A press of a string button: each character's pair, the pause after each.
    void String(HWND w, const std::string& bytes, ULONG pause = 0) {
        for (unsigned char c : bytes) {
            const KeyPair p = StringCharPair(c);
            Post(w, p.down);
            Post(w, p.up);
            if (pause) foreign_->Sleep(pause);
        }
        foreign_->EndPress();
    }

    // The toplevels tile side by side: the first on the left half, the second on the right.
    HWND Left() { return foreign_->ToplevelAt(300, 400); }
    HWND Right() { return foreign_->ToplevelAt(980, 400); }

    std::string WaitText(const std::string& name, const std::string& expected) {
        return sway_->WaitFor(name + ".out", [&](const std::string& t) { return t.size() >= expected.size(); });
    }

    // The title of the view that has the focus in sway's tree; empty for none.
    std::string FocusedTitle() {
        wayland::Json tree;
        if (!wayland::Json::Parse(sway_->Msg({"-t", "get_tree"}), &tree)) return {};
        std::vector<const wayland::Json*> todo = {&tree};
        while (!todo.empty()) {
            const wayland::Json* n = todo.back();
            todo.pop_back();
            if ((*n)["focused"].Bool()) return (*n)["name"].String();
            for (const char* list : {"nodes", "floating_nodes"})
                for (const wayland::Json& child : (*n)[list].Elements()) todo.push_back(&child);
        }
        return {};
    }

    static Sway* sway_;
    static std::string why_;
    EndSignals signals_;
    wl_display* display_ = nullptr;
    std::unique_ptr<wayland::Foreign> foreign_;
};

Sway* WaylandGroup::sway_ = nullptr;
std::string WaylandGroup::why_;

// The key events that wev showed: the keysym's name, and whether it went down.
struct KeyEvent {
    std::string sym;
    bool pressed;
    bool operator==(const KeyEvent& o) const { return sym == o.sym && pressed == o.pressed; }
};
std::ostream& operator<<(std::ostream& os, const KeyEvent& e) { return os << e.sym << (e.pressed ? "+" : "-"); }

std::vector<KeyEvent> KeyEvents(const std::string& wev_output) {
    std::vector<KeyEvent> events;
    std::istringstream in(wev_output);
    std::string line;
    bool pressed = false, pending = false;
    while (std::getline(in, line)) {
        if (line.find("wl_keyboard] key:") != std::string::npos) {
            pressed = line.find("(pressed)") != std::string::npos;
            pending = true;
        } else if (pending && line.find("sym:") != std::string::npos) {
            std::istringstream words(line.substr(line.find("sym:") + 4));
            std::string sym;
            words >> sym;
            events.push_back({sym, pressed});
            pending = false;
        }
    }
    return events;
}

// Every key that went down came up again.
testing::AssertionResult NothingHeld(const std::vector<KeyEvent>& events) {
    std::vector<std::string> down;
    for (const KeyEvent& e : events) {
        if (e.pressed) {
            down.push_back(e.sym);
        } else {
            auto it = std::find(down.begin(), down.end(), e.sym);
            if (it != down.end()) down.erase(it);
        }
    }
    if (down.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << down.front() << " is still down";
}

using Text = WaylandGroup;
using Keys = WaylandGroup;
using Targets = WaylandGroup;
using ToplevelAt = WaylandGroup;
using Faults = WaylandGroup;
using Signals = WaylandGroup;

// ---- text into a terminal ----------------------------------------------------

// 76 characters of every printable class, and é ß Å ñ € (code page 1252).
const char kSeventySix[] =
    "Zy 09 ~!@#$%^&*()_+`-=[]{}\\|;:'\",.<>/? The lazy dog 12345 jumps QWERTY!\xE9\xDF\xC5\xF1\x80";
const char kSeventySixUtf8[] =
    "Zy 09 ~!@#$%^&*()_+`-=[]{}\\|;:'\",.<>/? The lazy dog 12345 jumps "
    "QWERTY!\xC3\xA9\xC3\x9F\xC3\x85\xC3\xB1\xE2\x82\xAC";

TEST_F(Text, AStringOfEveryClassArrivesExactly) {
    static_assert(sizeof kSeventySix - 1 == 76);
    struct Case {
        ULONG pause;  // 0: one burst; else a burst per character
    } cases[] = {{0}, {3}};
    int n = 0;
    for (const Case& c : cases) {
        std::string name = "t";
        name += std::to_string(n++);
        sway_->Terminal(name);
        const HWND w = Left();
        ASSERT_NE(w, 0u);
        String(w, kSeventySix, c.pause);
        EXPECT_EQ(WaitText(name, kSeventySixUtf8), kSeventySixUtf8) << "pause " << c.pause;
        sway_->EndClients();
    }
}

// What each built-in button makes a terminal read (xterm's sequences, which foot
// sends), and the control characters of strings.
TEST_F(Text, BuiltinKeysAndControlCharactersMakeTheirBytes) {
    sway_->Terminal("keys");
    const HWND w = Left();
    ASSERT_NE(w, 0u);
    const char* const sequences[20] = {
        "\x1BOP",   "\x1BOQ",   "\x1BOR",   "\x1BOS",   "\x1B[15~", "\x1B[17~", "\x1B[18~",
        "\x1B[19~", "\x1B[20~", "\x1B[21~", "\x1B[23~", "\x1B[24~", "\x1B",     "\x1B[5~",
        "\r",       "\x1B[6~",  "\x1B[A",   "\x1B[C",   "\x1B[D",   "\x1B[B",
    };
    std::string expected;
    for (int n = 1; n <= 20; ++n) {
        Button(w, n);
        expected += sequences[n - 1];
    }
    // Ctrl+A, Tab, Return, and a letter between, through a string button.
    String(w,
           "\x01"
           "a\x09"
           "b\x0D");
    expected +=
        "\x01"
        "a\x09"
        "b\r";
    // The modifiers of the flags: Alt with a character, Shift and Ctrl with a virtual key.
    struct Raw {
        KeyPair pair;
        const char* bytes;
    } raws[] = {
        {{{0x2D010025, 'x'}, {0x2D010064, 0x2D00 | 'x'}}, "\x1Bx"},           // KC_ALT + x
        {{{0x3B01000E, 0x00200000}, {0x3B01004E, 0x00200000}}, "\x1B[1;2P"},  // KC_SHIFT + F1
        {{{0x48010016, 0x00160000}, {0x48010056, 0x00160000}}, "\x1B[1;5A"},  // KC_CTRL + Up
    };
    for (const Raw& r : raws) {
        Post(w, r.pair.down);
        Post(w, r.pair.up);
        foreign_->EndPress();
        expected += r.bytes;
    }
    EXPECT_EQ(WaitText("keys", expected), expected);
}

// ---- key events -----------------------------------------------------------------

TEST_F(Keys, BuiltinKeysArriveAsTheirKeysymsEachDownThenUp) {
    sway_->KeyViewer("wev");
    const HWND w = Left();
    ASSERT_NE(w, 0u);
    const char* const syms[20] = {"F1",  "F2",  "F3",     "F4",    "F5",     "F6",   "F7", "F8",    "F9",   "F10",
                                  "F11", "F12", "Escape", "Prior", "Return", "Next", "Up", "Right", "Left", "Down"};
    std::vector<KeyEvent> expected;
    for (int n = 1; n <= 20; ++n) {
        Button(w, n);
        expected.push_back({syms[n - 1], true});
        expected.push_back({syms[n - 1], false});
    }
    const std::string out =
        sway_->WaitFor("wev.out", [&](const std::string& t) { return KeyEvents(t).size() >= expected.size(); });
    EXPECT_EQ(KeyEvents(out), expected);
}

// A key-down without its key-up (a "key" line that stores only the press) comes up at
// the end of the press, before a pause, and when the delivery ends.
TEST_F(Keys, NoKeyIsLeftDown) {
    enum class End { Press, Pause, Destructor, NextKeyDown };
    const End ends[] = {End::Press, End::Pause, End::Destructor, End::NextKeyDown};
    for (End end : ends) {
        if (!foreign_) MakeForeign("1252");
        sway_->KeyViewer("wev");
        const HWND w = Left();
        ASSERT_NE(w, 0u);
        Post(w, StringCharPair('q').down);
        switch (end) {
        case End::Press: foreign_->EndPress(); break;
        case End::Pause: foreign_->Sleep(1); break;
        case End::Destructor: foreign_.reset(); break;
        case End::NextKeyDown:
            Post(w, StringCharPair('r').down);
            Post(w, StringCharPair('r').up);
            foreign_->EndPress();
            break;
        }
        const size_t want = end == End::NextKeyDown ? 4 : 2;
        const std::string out =
            sway_->WaitFor("wev.out", [&](const std::string& t) { return KeyEvents(t).size() >= want; });
        const std::vector<KeyEvent> events = KeyEvents(out);
        ASSERT_GE(events.size(), 2u) << static_cast<int>(end);
        EXPECT_EQ(events[0], (KeyEvent{"q", true}));
        EXPECT_EQ(events[1], (KeyEvent{"q", false})) << "the press does not chord";
        EXPECT_TRUE(NothingHeld(events)) << static_cast<int>(end);
        sway_->EndClients();
    }
}

// Keys that the first keymap lacks (virtual keys beyond the built-in ones, keys named
// by a scan code alone) take keycodes of characters, which come back when typed again.
TEST_F(Keys, KeysOutsideTheFirstKeymapTakeKeycodesThatCharactersGetBack) {
    sway_->KeyViewer("wev");
    const HWND w = Left();
    ASSERT_NE(w, 0u);
    struct Extra {
        uint32_t mp1d, mp2d;  // key-down; the key-up has KC_KEYUP besides
        const char* sym;
    } extras[] = {
        {0x47010006, 0x00000000 | VK_HOME << 16, "Home"},
        {0x4F010006, VK_END << 16, "End"},
        {0x52010006, VK_INSERT << 16, "Insert"},
        {0x46010006, VK_SCRLLOCK << 16, "Scroll_Lock"},
        {0x37010004, 0, "KP_Multiply"},
        {0x4A010004, 0, "KP_Subtract"},
        {0x4E010004, 0, "KP_Add"},
        {0x47010004, 0, "KP_Home"},
        {0x48010004, 0, "KP_Up"},
        {0x49010004, 0, "KP_Prior"},
        {0x4B010004, 0, "KP_Left"},
        {0x4C010004, 0, "KP_Begin"},
        {0x4D010004, 0, "KP_Right"},
        {0x4F010004, 0, "KP_End"},
        {0x50010004, 0, "KP_Down"},
        {0x51010004, 0, "KP_Next"},
        {0x52010004, 0, "KP_Insert"},
        {0x53010004, 0, "KP_Delete"},
    };
    std::vector<KeyEvent> expected;
    for (const Extra& e : extras) {
        Post(w, {e.mp1d, e.mp2d});
        Post(w, {e.mp1d | KC_KEYUP, e.mp2d});
        foreign_->EndPress();
        expected.push_back({e.sym, true});
        expected.push_back({e.sym, false});
    }
    // The characters given up first come back (code page 1252).
    const std::string chars = "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94";
    String(w, chars);
    // By the names that wev gives them: xkbcommon's (U20AC for the euro's Unicode keysym).
    for (unsigned char c : chars) {
        char name[64];
        xkb_keysym_get_name(0x01000000u | CodePointOf(*FindCodePage("1252"), c), name, sizeof name);
        expected.push_back({name, true});
        expected.push_back({name, false});
    }
    const std::string out =
        sway_->WaitFor("wev.out", [&](const std::string& t) { return KeyEvents(t).size() >= expected.size(); });
    const std::vector<KeyEvent> got = KeyEvents(out);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "event " << i;
}

// ---- which window gets the keys --------------------------------------------------

TEST_F(Targets, KeysNeverReachTheWindowNotChosen) {
    sway_->Terminal("a");
    sway_->Terminal("b");
    const HWND a = Left(), b = Right();
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    ASSERT_NE(a, b);
    // b has the focus (the last one opened, then handed it); a is typed into all the same.
    foreign_->FocusForeign(b);
    String(a, "to a\x0D");
    EXPECT_EQ(WaitText("a", "to a\r"), "to a\r");
    String(b, "to b");
    Button(a, 15);  // Enter
    EXPECT_EQ(WaitText("b", "to b"), "to b");
    EXPECT_EQ(WaitText("a", "to a\r\r"), "to a\r\r");
    EXPECT_EQ(sway_->Read("b.out"), "to b");
}

TEST_F(Targets, AClosedTargetGetsNothingAndIsToldOnce) {
    sway_->Terminal("a");
    sway_->Terminal("b");
    const HWND a = Left(), b = Right();
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    String(a, "x");  // a is bound to its toplevel by a first press
    ASSERT_EQ(WaitText("a", "x"), "x");
    sway_->Msg({"[title=^a$]", "kill"});
    ASSERT_TRUE(sway_->WaitForView("a", false));
    testing::internal::CaptureStderr();
    String(a, "lost");
    Button(a, 15);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("the target window has closed"), std::string::npos) << told;
    EXPECT_EQ(told.find("closed"), told.rfind("closed")) << "said once: " << told;
    // Only after b has had a press of its own is it certain that nothing else came.
    String(b, "b");
    EXPECT_EQ(WaitText("b", "b"), "b");
    EXPECT_EQ(sway_->Read("a.out"), "x");
    EXPECT_FALSE(foreign_->PostForeign(a, WM_CHAR, MPFROMLONG(BuiltinPair(1).down.mp1), MPFROMLONG(0)));
}

// A target that closes between the characters of a string: the rest is dropped.
TEST_F(Targets, ATargetClosedInTheMiddleOfAStringGetsNoMore) {
    sway_->Terminal("a");
    sway_->Terminal("b");
    const HWND a = Left(), b = Right();
    ASSERT_NE(a, 0u);
    String(a, "x");
    ASSERT_EQ(WaitText("a", "x"), "x");
    testing::internal::CaptureStderr();
    const std::string text = "abcdefghij";
    for (size_t i = 0; i < text.size(); ++i) {
        const KeyPair p = StringCharPair(static_cast<unsigned char>(text[i]));
        Post(a, p.down);
        Post(a, p.up);
        if (i == 4) {
            sway_->Msg({"[title=^a$]", "kill"});
            ASSERT_TRUE(sway_->WaitForView("a", false));
        }
        foreign_->Sleep(1);
    }
    foreign_->EndPress();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("the target window has closed"), std::string::npos) << told;
    String(b, "b");
    EXPECT_EQ(WaitText("b", "b"), "b");
    const std::string got = sway_->Read("a.out");
    EXPECT_EQ(got, std::string("x") + text.substr(0, got.size() - 1)) << "a prefix of the string";
}

// Wayland gives a key to the window that has the focus when the key arrives: a window
// that takes the focus while a burst is on its way gets what is left of it.  The pad
// cannot stop that, but it never lets it pass in silence: it says so and types no more
// of that press, so that each such press cost the target exactly one character, the
// one that the other window got.  Here another client takes the focus to the other
// window again and again while strings are typed into the target, each character a
// burst of its own (the same client's moves must not make the pad take the other
// window for the target, either, when it first finds which window the target is).
TEST_F(Targets, KeysThatAFocusChangeTookElsewhereAreToldAndEndThePress) {
    sway_->Terminal("a");
    sway_->Terminal("b");
    const HWND a = Left();
    ASSERT_NE(a, 0u);
    struct Thief {
        Sway* sway;
        std::atomic<bool> stop{false};
        std::thread thread;
        explicit Thief(Sway* s)
            : sway(s), thread([this] {
                  while (!stop) {
                      sway->Msg({"[title=^b$]", "focus"});
                      std::this_thread::sleep_for(std::chrono::milliseconds(7));
                  }
              }) {}
        ~Thief() {
            stop = true;
            thread.join();
        }
    };
    const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz";
    size_t told = 0, typed_whole = 0;
    {
        Thief thief(sway_);
        for (int press = 0; press < 12; ++press) {
            testing::internal::CaptureStderr();
            String(a, text, 1);
            const std::string said = testing::internal::GetCapturedStderr();
            // (A target that the other client's moves never let stay active long enough is
            // not typed into, and that is said too: a third outcome, which costs the
            // other window nothing.)
            if (said.find("lost the focus") != std::string::npos)
                ++told;
            else if (said.empty())
                ++typed_whole;
            else if (said.find("did not become the active window") == std::string::npos)
                ADD_FAILURE() << "press " << press << ": " << said;
        }
    }
    // Each press typed its string whole into the target, or was told and cost it one
    // character, which the other window got.
    const size_t expected_a = typed_whole * text.size();
    const std::string got_b = sway_->WaitFor("b.out", [&](const std::string& t) { return t.size() >= told; });
    EXPECT_EQ(got_b.size(), told) << "the other window got '" << got_b << "'";
    const std::string got_a = sway_->Read("a.out");
    EXPECT_GE(got_a.size(), expected_a);
    std::printf("presses told of a focus taken in flight: %zu, typed whole: %zu; the other window got %zu bytes\n",
                told, typed_whole, got_b.size());
}

// ---- the toplevel at a point ------------------------------------------------------

TEST_F(ToplevelAt, PointsInsideAndOutsideViewsWithoutMovingTheFocus) {
    sway_->Terminal("a");
    sway_->Terminal("b");
    foreign_->FocusForeign(Right());
    ASSERT_EQ(FocusedTitle(), "b");
    const HWND a = Left(), b = Right();
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(wayland::Foreign::IsForeign(a));
    EXPECT_EQ(foreign_->ToplevelAt(10, 10), a) << "the same handle while the view exists";
    struct Outside {
        int x, y;
    } outside[] = {{-1, 10}, {10, -1}, {1280, 10}, {10, 800}, {5000, 5000}};
    for (const Outside& p : outside) EXPECT_EQ(foreign_->ToplevelAt(p.x, p.y), 0u) << p.x << "," << p.y;
    EXPECT_EQ(FocusedTitle(), "b") << "asking moved the focus";
    // A floating view above the tiled ones is found first.
    sway_->Msg(
        {"[title=^b$]", "floating", "enable,", "resize", "set", "300", "200,", "move", "position", "100", "100"});
    EXPECT_EQ(foreign_->ToplevelAt(150, 150), b);
    EXPECT_EQ(foreign_->ToplevelAt(600, 600), a);
    // The target found so is the one typed into.
    String(foreign_->ToplevelAt(150, 150), "float");
    EXPECT_EQ(WaitText("b", "float"), "float");
    EXPECT_EQ(sway_->Read("a.out"), "");
}

// Without the compositor's IPC nothing is found at a point: the active toplevel is
// never taken for the one there.  What the compositor activates while a choice is
// watched is recorded instead, each toplevel once, with the active one before and
// after, and a toplevel that closes meanwhile is counted.
TEST_F(ToplevelAt, WithoutIpcNothingAtAPointAndTheWatchRecordsActivations) {
    unsetenv("SWAYSOCK");
    MakeForeign("1252");
    sway_->Terminal("a");
    sway_->Terminal("b");
    wl_display_roundtrip(display_);
    EXPECT_EQ(foreign_->ToplevelAt(640, 400), 0u);
    // b, mapped last, is the active one before the watch begins (its report may lag)
    sway_->Msg({"[title=^b$]", "focus"});
    auto active_now = [&] {
        wayland::PickRecord probe;
        foreign_->Watch(&probe);
        foreign_->Watch(nullptr);
        return probe.active_before;
    };
    for (int i = 0; i < 1000 && active_now() == 0; ++i) {
        ASSERT_TRUE(foreign_->WatchStep());
        usleep(5000);
    }
    ASSERT_NE(active_now(), 0u);
    wayland::PickRecord r;
    foreign_->Watch(&r);
    sway_->Msg({"[title=^a$]", "focus"});
    sway_->Msg({"[title=^b$]", "focus"});
    sway_->Msg({"[title=^a$]", "focus"});
    ASSERT_TRUE(foreign_->WatchStep());
    ASSERT_TRUE(foreign_->WatchStep());
    foreign_->Watch(nullptr);
    ASSERT_NE(r.active_before, 0u);
    EXPECT_EQ(r.activations, 2u) << "a and b, each once";
    EXPECT_EQ(r.active_after, r.became_active[0]);
    EXPECT_EQ(r.active_before, r.became_active[1]) << "b was active before";
    EXPECT_EQ(r.closed, 0u);
    String(r.active_after, "a");
    EXPECT_EQ(WaitText("a", "a"), "a");
    EXPECT_EQ(sway_->Read("b.out"), "");

    wayland::PickRecord closing;
    foreign_->Watch(&closing);
    sway_->Msg({"[title=^b$]", "kill"});
    // the terminal takes a moment to end: up to 5 s
    for (int i = 0; i < 1000 && closing.closed == 0; ++i) {
        ASSERT_TRUE(foreign_->WatchStep());
        if (closing.closed == 0) usleep(5000);
    }
    foreign_->Watch(nullptr);
    EXPECT_EQ(closing.closed, 1u);
}

// ---- faults -------------------------------------------------------------------------

// A character that no key can type is left out and told once; the rest is typed.
TEST_F(Faults, ACharacterWithoutAKeyIsLeftOutAndToldOnce) {
    sway_->Terminal("a");
    const HWND a = Left();
    testing::internal::CaptureStderr();
    String(a,
           "a\x81"
           "b\x81"
           "c");  // 0x81 is no character in code page 1252
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(WaitText("a", "abc"), "abc");
    EXPECT_NE(told.find("0x81"), std::string::npos) << told;
    EXPECT_EQ(told.find("0x81"), told.rfind("0x81")) << told;
}

// Messages that name no key (a repeat count of 0, the null handle) type nothing.
TEST_F(Faults, MessagesThatNameNoKeyTypeNothing) {
    sway_->Terminal("a");
    const HWND a = Left();
    EXPECT_FALSE(Post(a, {0x000000FF, 5}));  // a string button's raw values as a follow-up
    EXPECT_FALSE(Post(a, {0, 0}));           // follow-up 0
    EXPECT_FALSE(Post(0, StringCharPair('z').down));
    EXPECT_FALSE(foreign_->PostForeign(a, 0x0001, MPFROMLONG(1), MPFROMLONG(2)));  // not WM_CHAR
    foreign_->EndPress();
    String(a, "ok");
    EXPECT_EQ(WaitText("a", "ok"), "ok");
}

// Every character of the upper half of a code page, twice over, arrives as itself.
TEST_F(Faults, EveryCharacterOfTheCodePageArrives) {
    MakeForeign("850");
    sway_->Terminal("a");
    const HWND a = Left();
    std::string sent, expected;
    for (int round = 0; round < 2; ++round) {
        std::string bytes;
        for (int c = 0x80; c <= 0xFF; ++c) bytes += static_cast<char>(c);
        for (size_t i = 0; i < bytes.size(); i += 64) String(a, bytes.substr(i, 64));
        sent += bytes;
    }
    for (unsigned char c : sent) {
        const char32_t cp = CodePointOf(*FindCodePage("850"), c);
        if (cp < 0x800) {
            expected += static_cast<char>(0xC0 | (cp >> 6));
            expected += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            expected += static_cast<char>(0xE0 | (cp >> 12));
            expected += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            expected += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    EXPECT_EQ(WaitText("a", expected), expected);
}

// The compositor going away under the delivery: nothing crashes, nothing is typed, and
// a pause (the rest of a string) ends at once.
TEST_F(Faults, TheCompositorGoingAwayIsSurvived) {
    sway_->Terminal("a");
    const HWND a = Left();
    Post(a, StringCharPair('q').down);  // a key down when the connection goes
    sway_->Stop();
    const auto start = std::chrono::steady_clock::now();
    foreign_->Sleep(600000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << "the pause was not cut short";
    Post(a, StringCharPair('q').up);
    String(a, "after");
    foreign_->Sleep(1);
    foreign_->FocusForeign(a);
    EXPECT_EQ(foreign_->ToplevelAt(10, 10), 0u);
    foreign_.reset();
    // The next group's cases have no compositor: this one is last in its program.
    delete sway_;
    sway_ = new Sway;
    ASSERT_TRUE(sway_->Start(&why_)) << why_;
}

// ---- the user's keyboard layout changing ----------------------------------------------

// A layout switch (what a user's switch of layouts does) may put the user's layout on
// the pad's keyboard too (sway 1.7 does so with every keyboard of the seat): every key
// after it would be another key.  The pad sees the compositor announce a keymap that is
// not its own and uploads its own again before its next key: a switch between two
// presses and one between two characters of a string change no character, in a
// terminal (the text) and in wev (the keysyms), with de and fr.
class Layouts : public WaylandGroup {
protected:
    void TearDown() override {
        if (sway_) sway_->Msg({"input", "type:keyboard", "xkb_layout", "us"});
        WaylandGroup::TearDown();
    }
    void Switch(const char* layout) {
        ASSERT_NE(sway_->Msg({"input", "type:keyboard", "xkb_layout", layout}), "") << layout;
    }
    // A string button's press at a pause of 1 ms, the layout switched to `layout` after
    // the character at index `at`.
    void StringSwitchingAt(HWND w, const std::string& bytes, size_t at, const char* layout) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            const KeyPair p = StringCharPair(static_cast<unsigned char>(bytes[i]));
            Post(w, p.down);
            Post(w, p.up);
            foreign_->Sleep(1);
            if (i == at) Switch(layout);
        }
        foreign_->EndPress();
    }
};

// eésßyzYZ@;:<>|~{}[]\ äöü end, in code page 1252: letters that de and fr move, the
// characters that their AltGr level holds, and some that they lack.
const char kLayoutText[] = "e\xE9s\xDFyzYZ@;:<>|~{}[]\\ \xE4\xF6\xFC end";
const char kLayoutTextUtf8[] = "e\xC3\xA9s\xC3\x9FyzYZ@;:<>|~{}[]\\ \xC3\xA4\xC3\xB6\xC3\xBC end";

TEST_F(Layouts, ASwitchBetweenOrDuringPressesChangesNoCharacter) {
    for (const char* layout : {"de", "fr"}) {
        const std::string name = std::string("t") + layout;
        sway_->Terminal(name);
        const HWND w = Left();
        ASSERT_NE(w, 0u);
        std::string expected;
        String(w, kLayoutText);  // typed once, so that the pad's keyboard is the seat's
        expected += kLayoutTextUtf8;
        ASSERT_EQ(WaitText(name, expected), expected) << layout << ": before any switch";
        Switch(layout);
        String(w, kLayoutText);  // between presses
        expected += kLayoutTextUtf8;
        EXPECT_EQ(WaitText(name, expected), expected) << layout << ": a switch between presses";
        StringSwitchingAt(w, kLayoutText, 6, "us");  // back, in the middle of a string
        expected += kLayoutTextUtf8;
        EXPECT_EQ(WaitText(name, expected), expected) << layout << ": a switch in the middle of a string";
        StringSwitchingAt(w, kLayoutText, 12, layout);  // and there again
        expected += kLayoutTextUtf8;
        EXPECT_EQ(WaitText(name, expected), expected) << layout << ": a switch in the middle of a string";
        Switch("us");
        sway_->EndClients();
    }
}

TEST_F(Layouts, TheKeysymsOfEveryKeyStayTheirsInAKeyViewer) {
    sway_->KeyViewer("wev");
    const HWND w = Left();
    ASSERT_NE(w, 0u);
    // The keysyms of the text, each down then up, by the names that wev gives them.
    std::vector<KeyEvent> once;
    for (unsigned char c : std::string(kLayoutText)) {
        char name[64];
        const uint32_t ks = KeysymOfCharacter(*FindCodePage("1252"), c).keysym;
        ASSERT_GT(xkb_keysym_get_name(ks, name, sizeof name), 0) << static_cast<int>(c);
        once.push_back({name, true});
        once.push_back({name, false});
    }
    std::vector<KeyEvent> expected;
    auto typed = [&] { expected.insert(expected.end(), once.begin(), once.end()); };
    String(w, kLayoutText);
    typed();
    Switch("de");
    String(w, kLayoutText);
    typed();
    StringSwitchingAt(w, kLayoutText, 3, "fr");
    typed();
    Button(w, 1);  // and a built-in key after it all
    expected.push_back({"F1", true});
    expected.push_back({"F1", false});
    const std::string out =
        sway_->WaitFor("wev.out", [&](const std::string& t) { return KeyEvents(t).size() >= expected.size(); });
    const std::vector<KeyEvent> got = KeyEvents(out);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "event " << i;
}

// ---- XWayland --------------------------------------------------------------------------

// An X11 client reads keycodes of 8 bits through XWayland, with the keymap that XWayland
// made from the pad's: the built-in keys, a key that changed the keymap, é and €.
class XWayland : public WaylandGroup {
protected:
    static void SetUpTestSuite() {
        sway_ = new Sway;
        if (!sway_->Start(&why_, true)) {
            delete sway_;
            sway_ = nullptr;
        }
    }
};

// The keysyms that xev showed, one per event, with the event's kind.
std::vector<KeyEvent> X11KeyEvents(const std::string& xev_output) {
    std::vector<KeyEvent> events;
    std::istringstream in(xev_output);
    std::string line;
    bool pressed = false;
    while (std::getline(in, line)) {
        if (line.rfind("KeyPress event", 0) == 0) pressed = true;
        if (line.rfind("KeyRelease event", 0) == 0) pressed = false;
        const size_t at = line.find("(keysym 0x");
        if (at == std::string::npos) continue;
        const size_t comma = line.find(", ", at);
        const size_t end = line.find(')', comma);
        if (comma == std::string::npos || end == std::string::npos) continue;
        events.push_back({line.substr(comma + 2, end - comma - 2), pressed});
    }
    return events;
}

TEST_F(XWayland, AnX11ClientReadsThePadsKeys) {
    if (access("/usr/bin/Xwayland", X_OK) != 0) GTEST_SKIP() << "no XWayland";
    ASSERT_TRUE(sway_->X11KeyViewer("xev"));
    const HWND w = Left();
    ASSERT_NE(w, 0u);
    // A key outside the first keymap: one change of the keymap, which XWayland passes on.
    Post(w, {0x47010006, VK_HOME << 16});
    Post(w, {0x47010046, VK_HOME << 16});
    foreign_->EndPress();
    Button(w, 1);
    Button(w, 17);
    String(w, "aZ\xE9\x80");  // é €
    const std::vector<KeyEvent> expected = {
        {"Home", true},   {"Home", false},   {"F1", true},       {"F1", false},       {"Up", true},
        {"Up", false},    {"a", true},       {"a", false},       {"Z", true},         {"Z", false},
        {"eacute", true}, {"eacute", false}, {"EuroSign", true}, {"EuroSign", false},
    };
    const std::string out =
        sway_->WaitFor("xev.out", [&](const std::string& t) { return X11KeyEvents(t).size() >= expected.size(); });
    std::vector<KeyEvent> got = X11KeyEvents(out);
    // xev names the Unicode keysym of the euro by its number.
    for (KeyEvent& e : got)
        if (e.sym == "U20AC") e.sym = "EuroSign";
    EXPECT_EQ(got, expected);
}

// ---- end signals ---------------------------------------------------------------------

// SIGTERM in the middle of a string: the pause ends at once, the key that is down comes
// up, and nothing more is typed.  The signal stays seen for the rest of the program:
// this group runs alone.
TEST_F(Signals, AnEndSignalCutsTheStringShortWithNothingHeld) {
    sway_->KeyViewer("wev");
    const HWND w = Left();
    ASSERT_NE(w, 0u);
    String(w, "a");
    Post(w, StringCharPair('q').down);
    raise(SIGTERM);
    const auto start = std::chrono::steady_clock::now();
    foreign_->Sleep(600000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << "the pause was not cut short";
    EXPECT_FALSE(Post(w, StringCharPair('z').down));
    foreign_->EndPress();
    foreign_.reset();
    const std::vector<KeyEvent> expected = {{"a", true}, {"a", false}, {"q", true}, {"q", false}};
    const std::string out =
        sway_->WaitFor("wev.out", [&](const std::string& t) { return KeyEvents(t).size() >= expected.size(); });
    EXPECT_EQ(KeyEvents(out), expected);
}

}  // namespace
}  // namespace kf::test
