// The real pad (the keyflick executable) driven by xdotool as a user's mouse: choose a
// target by moving over it and releasing button 1, then press the pad's buttons.
//   x11_pad_delivery_test KEYFLICK   (inside tests/x11/session.sh)
#include <gtest/gtest.h>  // before Xlib, whose macros (None, Bool) it would meet otherwise

#include "platform/x11/x11_keymap.h"
#include "platform/x11/x11_window_at.h"
#include "platform/x11/x11_window_manager.h"
#include "tests/x11-delivery/x11_fixture.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

namespace kf::test {
namespace {

std::string keyflick;  // the executable under test, from the command line

const std::string kAscii = "Quick brown foxes JUMP over 42 lazy dogs: !@#$%^&*()_+-=[]{};'\"\\|,.<>/?`~ 90";
const std::string kCp850 = "\x82\xE1\x8F\xA4";  // é ß Å ñ

// 24 buttons in a 5 x 5 grid (one cell stays free for the double click of button 2):
// the 20 built-in ones, the ASCII string with Enter (15) as its follow-up, é ß Å ñ,
// and Ctrl+F5 as a "key" line.
std::string Profile(bool focus) {
    return std::string("noprompt \n") + (focus ? "" : "nofocus \n") + "pause 0\nnumb 24\nrows 5\n" +
           "string Ascii 21 15 " + kAscii + "\nstring Cp850 22 0 " + kCp850 + "\n" +
           "key CtrlF5 23 0x3F011016 0x00240000 0x3F011156 0x00240000\n";
}

void Pointer(const std::vector<std::string>& xdotool_args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), xdotool_args.begin(), xdotool_args.end());
    ASSERT_EQ(RunProgram(argv), 0);
}

// The pad with its profile, its frame and its push buttons (button n at index n - 1:
// they are made in order, so their window ids rise).
class Pad {
public:
    Pad(::Display* dpy, bool focus) : Pad(dpy, Profile(focus), 24) {}
    Pad(::Display* dpy, const std::string& profile, size_t buttons)
        : dpy_(dpy),
          profile_("/tmp/kf-pad-" + std::to_string(getpid()) + "-" + std::to_string(++made_) + ".kfp"),
          count_(buttons) {
        std::ofstream(profile_) << profile;
        client_ = std::make_unique<Client>(std::vector<std::string>{keyflick, profile_});
        WaitFor([&] {
            const PadWindows found = FindPadWindows(dpy_, client_->Pid());
            frame_ = found.frame;
            area_ = found.area;
            buttons_ = found.buttons;
            // laid out once the buttons stand apart, and up once the window manager has
            // shown the frame (the buttons made are not on the screen before)
            return buttons_.size() == count_ &&
                   (count_ < 2 || Centre(dpy_, buttons_[1]) != Centre(dpy_, buttons_[0])) && Viewable(buttons_.back());
        });
    }
    // Closed as a user closes it: a pad that is killed leaves its borrowed keycodes
    // behind, and the next test would find é ß Å ñ in the keymap.
    ~Pad() {
        if (frame_ != None && !ended_) {
            CloseRequest();
            client_->WaitExit(std::chrono::seconds(5));
        }
        client_.reset();
        WaitUntilLetGo(frame_);
        unlink(profile_.c_str());
    }

    bool Up() const { return buttons_.size() == count_; }
    void CloseRequest() const { AskToClose(dpy_, frame_); }
    void Signal(int signal_number) const { client_->Signal(signal_number); }
    int WaitExit() {
        const int status = client_->WaitExit(std::chrono::seconds(10));
        ended_ = status != -1;
        return status;
    }
    std::string ErrorOutput() const { return client_->ErrorOutput(); }
    ::Window Button(int n) const { return buttons_[n - 1]; }
    size_t WindowCount() const { return CountPadWindows(dpy_); }
    // Moves the frame (two pads would otherwise lie on each other).
    void Place(int x, int y) {
        Pointer({"windowmove", "--sync", std::to_string(frame_), std::to_string(x), std::to_string(y)});
    }
    // True while the pad holds the pointer (choosing a target).
    bool Choosing() const {
        const int status = XGrabPointer(dpy_, DefaultRootWindow(dpy_), False, 0, GrabModeAsync, GrabModeAsync, None,
                                        None, CurrentTime);
        if (status == GrabSuccess) XUngrabPointer(dpy_, CurrentTime);
        XSync(dpy_, False);
        return status == AlreadyGrabbed;
    }
    // Moves over the window and releases button 1 there (the press goes to the pad).
    // The pad chooses what lies under the pointer: the window must lie there, not
    // another one over it.
    void Choose(::Window target) {
        ASSERT_TRUE(WaitFor([&] { return Choosing(); }));
        // The pad takes the target from its motion events: there must be one.
        // (Waited for: the window manager may still be showing it.)
        int x = 0, y = 0;
        ::Window there = None;
        ASSERT_TRUE(WaitFor([&] {
            std::tie(x, y) = Centre(dpy_, target);
            there = x11::DeepestWindowAt(dpy_, x, y, nullptr);
            return Inside(there, target);
        })) << "0x"
            << std::hex << there << " lies over 0x" << target << " at its centre";
        MoveTo(dpy_, {x + 1, y + 1});
        MoveTo(dpy_, {x, y});
        Pointer({"click", "1"});
        ASSERT_TRUE(WaitFor([&] { return !Choosing(); }));
    }
    void Press(int n) {
        MoveTo(dpy_, Centre(dpy_, Button(n)));
        Pointer({"click", "1"});
    }
    // Opens the system menu with a right click on button 1 and closes it with a click
    // on the desktop.  The pad handles its events one after another, each press whole,
    // so every click on it before has been handled once its menu shows.
    void MenuRoundTrip() {
        MoveTo(dpy_, Centre(dpy_, Button(1)));
        Pointer({"click", "3"});
        ASSERT_TRUE(WaitFor([&] { return MenuShown(); })) << "the menu did not open";
        MoveTo(dpy_, {1000, 740});
        Pointer({"click", "1"});
        ASSERT_TRUE(WaitFor([&] { return !MenuShown(); })) << "the menu did not close";
    }
    // A double click of the platform's button 2, the right one (X button 3), on the one
    // cell of the grid that no button covers.
    void ChooseAgain() {
        XWindowAttributes a{};
        XGetWindowAttributes(dpy_, area_, &a);
        int x = 0, y = 0;
        ::Window unused = None;
        XTranslateCoordinates(dpy_, area_, DefaultRootWindow(dpy_), a.width - 3, a.height - 3, &x, &y, &unused);
        MoveTo(dpy_, {x, y});
        Pointer({"click", "--repeat", "2", "--delay", "80", "3"});
    }

private:
    // The pull-down: a window of the pad's class that the window manager does not
    // manage (a child of the root, override-redirect), and that is shown.
    bool MenuShown() const {
        ::Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count)) return false;
        bool shown = false;
        for (unsigned i = 0; i < count && !shown; ++i) {
            XWindowAttributes a{};
            if (!XGetWindowAttributes(dpy_, children[i], &a) || !a.override_redirect || a.map_state != IsViewable)
                continue;
            XClassHint hint{};
            if (XGetClassHint(dpy_, children[i], &hint)) {
                shown = hint.res_class != nullptr && std::string(hint.res_class) == "Keyflick";
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
        }
        if (children) XFree(children);
        return shown;
    }
    bool Viewable(::Window w) const {
        XWindowAttributes a{};
        return XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable;
    }
    // The window or one of its descendants.
    bool Inside(::Window w, ::Window ancestor) const {
        for (; w != None; w = Parent(w))
            if (w == ancestor) return true;
        return false;
    }
    ::Window Parent(::Window w) const {
        ::Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy_, w, &root, &parent, &children, &count)) return None;
        if (children) XFree(children);
        return parent;
    }

    static inline int made_ = 0;
    ::Display* dpy_;
    std::string profile_;
    size_t count_;
    std::unique_ptr<Client> client_;
    ::Window frame_ = None, area_ = None;
    std::vector<::Window> buttons_;
    bool ended_ = false;
};

class PadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(keyflick.empty()) << "usage: x11_pad_delivery_test KEYFLICK"; }
    Connection dpy_;
};

// In a session without a window manager: the test starts and ends its own.
using PadWindowManagerTest = PadTest;

TEST_F(PadTest, BuiltinButtonsStringsAndModifiersReachXevByTheFocus) {
    Xev xev(600, 100);
    Pad pad(dpy_, true);
    ASSERT_TRUE(pad.Up());
    pad.Choose(xev.Window());
    ASSERT_TRUE(WaitFor([&] { return FocusedToplevel(dpy_) == xev.Window(); })) << "the focus hand-off";

    const char* const keys[] = {"F1",  "F2",  "F3",     "F4",    "F5",     "F6",   "F7", "F8",    "F9",   "F10",
                                "F11", "F12", "Escape", "Prior", "Return", "Next", "Up", "Right", "Left", "Down"};
    for (int n = 1; n <= 20; ++n) {
        const size_t mark = xev.Mark();
        pad.Press(n);
        const std::vector<XevKey> got = xev.WaitKeysAfter(mark, 2);
        ASSERT_EQ(got.size(), 2u) << "button " << n;
        EXPECT_EQ(got[0].keysym, keys[n - 1]) << "button " << n;
        EXPECT_TRUE(got[0].press && !got[1].press) << "button " << n;
        EXPECT_FALSE(got[0].synthetic) << "button " << n << ": by XTest, xev has the focus";
    }

    size_t mark = xev.Mark();
    pad.Press(21);  // the string, then Enter
    EXPECT_EQ(Xev::Typed(xev.WaitKeysAfter(mark, 2 * (kAscii.size() + 1))), kAscii + "\r");

    mark = xev.Mark();
    pad.Press(22);
    EXPECT_EQ(Xev::Typed(xev.WaitKeysAfter(mark, 8)), Utf8Of("IBM850", kCp850));

    mark = xev.Mark();
    pad.Press(23);  // Ctrl+F5 from a key line
    const std::vector<XevKey> got = xev.WaitKeysAfter(mark, 2);
    const auto f5 = std::find_if(got.begin(), got.end(), [](const XevKey& k) { return k.keysym == "F5"; });
    ASSERT_NE(f5, got.end());
    EXPECT_EQ(f5->state & ControlMask, static_cast<unsigned>(ControlMask));
    EXPECT_TRUE(WaitFor([&] { return NoKeyDown(dpy_); }));
}

TEST_F(PadTest, XtermRunningCatGetsTheStringAndEnter) {
    CatTerm term;
    Pad pad(dpy_, true);
    ASSERT_TRUE(pad.Up());
    pad.Choose(term.Window());
    pad.Press(21);
    pad.Press(22);
    pad.Press(15);
    const std::string expected = kAscii + "\n" + Utf8Of("IBM850", kCp850) + "\n";
    EXPECT_TRUE(WaitFor([&] { return term.Typed() == expected; })) << term.Typed();
}

TEST_F(PadTest, NofocusLeavesTheFocusAndSendsSyntheticEvents) {
    Xev other(100, 500);
    Xev xev(600, 100);
    ASSERT_TRUE(FocusAndWait(dpy_, other.Window()));
    Pad pad(dpy_, false);
    ASSERT_TRUE(pad.Up());
    const ::Window focused = FocusedToplevel(dpy_);
    pad.Choose(xev.Window());
    pad.Press(1);
    // The pad handles its presses in order: once the second press's keys are there, the
    // first press has ended, focus hand-off included, had there been one.
    pad.Press(2);
    const std::vector<XevKey> got = xev.WaitKeys(4);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].keysym, "F1");
    EXPECT_EQ(got[2].keysym, "F2");
    EXPECT_TRUE(got[0].synthetic) << "xev has no focus: XSendEvent";
    EXPECT_EQ(FocusedToplevel(dpy_), focused);
}

TEST_F(PadTest, ChoosingBeepsTwiceThroughTheXBell) {
    setenv("PULSE_SERVER", "unix:/nonexistent/keyflick-test", 1);  // inherited by the pad: the X bell
    int opcode = 0, event_base = 0, error_base = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    ASSERT_TRUE(XkbQueryExtension(dpy_, &opcode, &event_base, &error_base, &major, &minor));
    XkbSelectEvents(dpy_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    Xev xev(600, 100);
    Pad pad(dpy_, true);
    ASSERT_TRUE(pad.Up());
    pad.Choose(xev.Window());
    std::vector<std::pair<int, int>> bells;  // pitch, duration
    ASSERT_TRUE(WaitFor([&] {
        while (XPending(dpy_)) {
            XkbEvent ev{};
            XNextEvent(dpy_, &ev.core);
            if (ev.type == event_base && ev.any.xkb_type == XkbBellNotify)
                bells.emplace_back(ev.bell.pitch, ev.bell.duration);
        }
        return bells.size() >= 2;
    }));
    EXPECT_EQ(bells[0], std::make_pair(1200, 40));
    EXPECT_EQ(bells[1], std::make_pair(1600, 40));
}

TEST_F(PadTest, TargetClosedBeforeAPressThenANewChoice) {
    auto gone = std::make_unique<Xev>(600, 100);
    Xev next(100, 450);
    Pad pad(dpy_, true);
    ASSERT_TRUE(pad.Up());
    const size_t windows = pad.WindowCount();
    pad.Choose(gone->Window());
    gone.reset();  // closed before the press
    pad.Press(21);
    pad.Press(1);
    // The next choice works.
    pad.ChooseAgain();
    pad.Choose(next.Window());
    pad.Press(2);
    const std::vector<XevKey> got = next.WaitKeys(2);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[got.size() - 2].keysym, "F2");
    // Checked once the later press has been handled, so that a box the presses to the
    // closed target had opened would be up by now.
    EXPECT_EQ(pad.WindowCount(), windows) << "no message box";
}

TEST_F(PadTest, BorrowedKeycodesAreGivenBackWhenThePadEnds) {
    struct Ending {
        const char* how;
        int signal_number;  // 0: the window manager's close request
    };
    for (const Ending ending : {Ending{"closed", 0}, Ending{"SIGTERM", SIGTERM}, Ending{"SIGHUP", SIGHUP}}) {
        SCOPED_TRACE(ending.how);
        const std::string before = WholeKeymapText(dpy_);
        Xev xev(600, 100);
        Pad pad(dpy_, true);
        ASSERT_TRUE(pad.Up());
        pad.Choose(xev.Window());
        pad.Press(22);  // é ß Å ñ: four borrowed keycodes
        ASSERT_EQ(Xev::Typed(xev.WaitKeys(8)), Utf8Of("IBM850", kCp850));
        if (ending.signal_number) {
            pad.Signal(ending.signal_number);
        } else {
            pad.CloseRequest();
        }
        ASSERT_EQ(pad.WaitExit(), 0);
        EXPECT_TRUE(WaitFor([&] { return WholeKeymapText(dpy_) == before; }));
    }
}

TEST_F(PadTest, APadButtonAsTargetThenXevAgain) {
    Xev xev(600, 100);
    Pad pad(dpy_, true);
    ASSERT_TRUE(pad.Up());
    const size_t windows = pad.WindowCount();
    pad.Choose(pad.Button(24));  // the pad's own push button becomes the target
    pad.Press(1);
    pad.Press(22);
    pad.ChooseAgain();
    pad.Choose(xev.Window());
    pad.Press(3);
    // Once the last press's keys are there, the earlier presses have been handled: xev
    // has only those two keys (none of the presses into the pad's own button), and no
    // box came up.
    const std::vector<XevKey> got = xev.WaitKeys(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].keysym, "F3");
    EXPECT_EQ(pad.WindowCount(), windows);
}

// Every key that xev saw pressed was released after, and no release came without its
// press: the keycodes whose count went wrong, empty when all is well.
std::string Unbalanced(const std::vector<XevKey>& keys) {
    std::map<unsigned, int> down;
    std::string wrong;
    for (const XevKey& k : keys) {
        int& n = down[k.keycode];
        n += k.press ? 1 : -1;
        if (n < 0) wrong += "released before pressed: " + k.keysym + "\n";
    }
    for (const auto& [keycode, n] : down)
        if (n > 0) wrong += "left down: keycode " + std::to_string(keycode) + "\n";
    return wrong;
}

// The follow-up of a string button that names a string button (itself here) posts that
// record's raw values, the second of them a "key-down" without any key-up; a key line
// may store two key-downs.  Neither may leave a key down: held by XTest, it would
// repeat for as long as the server runs.
TEST_F(PadTest, NoKeyStaysDownAfterAPress) {
    Xev xev(600, 100);
    Pad pad(dpy_,
            "noprompt \npause 0\nnumb 2\nrows 1\nstring Self 1 1 abc\n"
            "key TwoDowns 2 0x3B011006 0x00203B00 0x3C011006 0x00203C00\n",
            2);
    ASSERT_TRUE(pad.Up());
    pad.Choose(xev.Window());
    ASSERT_TRUE(WaitFor([&] { return FocusedToplevel(dpy_) == xev.Window(); }));
    struct Case {
        int button;
        const char* typed;  // the texts of the presses
        size_t keys;        // the key events other than modifiers that must come
    };
    for (const Case c : {Case{1, "abc", 6}, Case{2, "", 4}}) {
        SCOPED_TRACE(c.button);
        const size_t mark = xev.Mark();
        pad.Press(c.button);
        const std::vector<XevKey> got = xev.WaitKeysAfter(mark, c.keys);
        EXPECT_EQ(Xev::Typed(got), c.typed);
        EXPECT_TRUE(WaitFor([&] { return NoKeyDown(dpy_); }));
        // A key held by XTest would repeat after the server's delay (660 ms by default).
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const std::vector<XevKey> later = xev.WaitKeysAfter(mark, c.keys);
        EXPECT_EQ(later.size(), got.size()) << "nothing more came";
        EXPECT_EQ(Unbalanced(later), "");
        EXPECT_TRUE(NoKeyDown(dpy_));
    }
}

// A window id is reused: the target closes, a program started after it gets its id,
// and the pad's next press must not type into it.  The pad says so once.
TEST_F(PadTest, ANewProgramWithTheIdOfAClosedTargetGetsNoKey) {
    const std::string profile =
        "noprompt \npause 0\nnumb 3\nrows 2\nstring Secret 1 0 secret\n"
        "key F1 2 0x3B011006 0x00203B00 0x3B011146 0x00203B00\n"
        "key F2 3 0x3C011006 0x00203C00 0x3C011146 0x00203C00\n";
    Pad pad(dpy_, profile, 3);
    ASSERT_TRUE(pad.Up());
    auto gone = std::make_unique<Xev>(600, 100);
    const ::Window chosen = gone->Window();
    pad.Choose(chosen);
    pad.Press(2);
    ASSERT_EQ(gone->WaitKeys(2).size(), 2u) << "the target works before it closes";
    gone.reset();
    Xev fresh(600, 100);
    if (fresh.Window() != chosen) std::fprintf(stderr, "note: the new xev did not get the closed one's id\n");
    pad.Press(1);
    pad.Press(3);
    XSync(dpy_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(fresh.Keys().empty()) << Xev::Typed(fresh.Keys());
    const std::string said = pad.ErrorOutput();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("\"Target Another Window\""), std::string::npos) << said;
    // Chosen again, the window with that id is the target.
    pad.ChooseAgain();
    pad.Choose(fresh.Window());
    pad.Press(2);
    const std::vector<XevKey> got = fresh.WaitKeys(2);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[got.size() - 2].keysym, "F1");
}

// The focus moves to another program in the middle of a string: XTest would type into
// it; the rest of the string goes to the target by XSendEvent instead.
TEST_F(PadTest, FocusMovedInTheMiddleOfAString) {
    const std::string text = "abcdefghijklmnopqrst";
    Xev other(100, 450);
    Xev xev(600, 100);
    Pad pad(dpy_, "noprompt \nnofocus \npause 100\nnumb 1\nrows 1\nstring Slow 1 0 " + text + "\n", 1);
    ASSERT_TRUE(pad.Up());
    pad.Choose(xev.Window());
    ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
    pad.Press(1);
    ASSERT_EQ(xev.WaitKeys(6).size(), 6u);
    ASSERT_TRUE(FocusAndWait(dpy_, other.Window()));
    const std::vector<XevKey> got = xev.WaitKeys(2 * text.size());
    EXPECT_EQ(Xev::Typed(got), text);
    EXPECT_FALSE(got.front().synthetic) << "by XTest while the target had the focus";
    EXPECT_TRUE(got.back().synthetic) << "by XSendEvent once the focus had gone";
    EXPECT_TRUE(other.Keys().empty()) << Xev::Typed(other.Keys());
    EXPECT_TRUE(NoKeyDown(dpy_));
}

// Another layout between two presses: every character is looked up anew.  The same
// string into xev after each of them.
TEST_F(PadTest, KeyboardLayoutsChangedBetweenPresses) {
    Xev xev(600, 100);
    Pad pad(dpy_, true);
    ASSERT_TRUE(pad.Up());
    pad.Choose(xev.Window());
    for (const char* layout : {"us", "de", "fr", "ru,us", "us"}) {
        SCOPED_TRACE(layout);
        ASSERT_EQ(RunProgram({"setxkbmap", layout}), 0);
        const size_t mark = xev.Mark();
        pad.Press(21);  // the ASCII string, then Enter
        EXPECT_EQ(Xev::Typed(xev.WaitKeysAfter(mark, 2 * (kAscii.size() + 1))), kAscii + "\r");
        const size_t mark2 = xev.Mark();
        pad.Press(22);  // é ß Å ñ
        EXPECT_EQ(Xev::Typed(xev.WaitKeysAfter(mark2, 8)), Utf8Of("IBM850", kCp850));
    }
    EXPECT_TRUE(WaitFor([&] { return NoKeyDown(dpy_); }));
}

// Two pads borrow spare keycodes on the same display: neither may take one that the
// other holds.  Both have read the keymap (typed a first key) before either borrows;
// then they type their characters into one xev in turn.
TEST_F(PadTest, TwoPadsBorrowKeycodesWithoutClobberingEachOther) {
    Xev xev(600, 100);
    // One after the other: a pad that is choosing holds the pointer.
    Pad a(dpy_, "noprompt \npause 0\nnumb 2\nrows 1\nstring A 1 0 \x82\x82\xA4\nstring x 2 0 x\n", 2);  // é é ñ
    ASSERT_TRUE(a.Up());
    a.Place(20, 20);
    a.Choose(xev.Window());
    a.Press(2);
    Pad b(dpy_, "noprompt \npause 0\nnumb 2\nrows 1\nstring B 1 0 \xE1\xE1\x8F\nstring y 2 0 y\n", 2);  // ß ß Å
    ASSERT_TRUE(b.Up());
    b.Place(20, 400);
    b.Choose(xev.Window());
    b.Press(2);
    ASSERT_EQ(Xev::Typed(xev.WaitKeys(4)), "xy");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        size_t mark = xev.Mark();
        a.Press(1);
        EXPECT_EQ(Xev::Typed(xev.WaitKeysAfter(mark, 6)), Utf8Of("IBM850", "\x82\x82\xA4"));
        mark = xev.Mark();
        b.Press(1);
        EXPECT_EQ(Xev::Typed(xev.WaitKeysAfter(mark, 6)), Utf8Of("IBM850", "\xE1\xE1\x8F"));
    }
}

// ---- when the keys cannot reach the target ------------------------------------------

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// The beeps of the pad's notices, through the X bell (the sound server is made
// unreachable for the pads that the test starts): a low tone, not the two short ones
// that end a choice.
class NoticeBeeps {
public:
    NoticeBeeps() {
        setenv("PULSE_SERVER", "unix:/nonexistent/keyflick-test", 1);  // inherited by the pad
        int opcode = 0, error_base = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        if (!XkbQueryExtension(c_, &opcode, &event_base_, &error_base, &major, &minor)) event_base_ = -1;
        XkbSelectEvents(c_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
        XSync(c_, False);
    }
    size_t Count() {
        XSync(c_, False);
        while (XPending(c_)) {
            XkbEvent ev{};
            XNextEvent(c_, &ev.core);
            if (ev.type == event_base_ && ev.any.xkb_type == XkbBellNotify && ev.bell.pitch == 440) ++count_;
        }
        return count_;
    }

private:
    Connection c_;
    int event_base_ = -1;
    size_t count_ = 0;
};

void Xdotool(const std::vector<std::string>& args) { Pointer(args); }

// The pad's requests to activate a window (_NET_ACTIVE_WINDOW, sent to the root window,
// which a client that selects SubstructureNotify on it sees too).  The hand-off that
// ends a choice comes a moment after the pointer grab ends: a test that hides the
// target must wait for it, or the window manager may show the target again after.
class Activations {
public:
    Activations() : active_(XInternAtom(c_, "_NET_ACTIVE_WINDOW", False)) {
        XSelectInput(c_, DefaultRootWindow(c_.dpy()), SubstructureNotifyMask);
        XSync(c_, False);
    }
    bool WaitFor(::Window toplevel, size_t count) {
        return kf::test::WaitFor([&] {
            while (XPending(c_)) {
                XEvent ev;
                XNextEvent(c_, &ev);
                if (ev.type == ClientMessage && ev.xclient.message_type == active_ && ev.xclient.window == toplevel)
                    ++seen_;
            }
            return seen_ >= count;
        });
    }

private:
    Connection c_;
    Atom active_;
    size_t seen_ = 0;
};

std::string Hex(::Window w) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(w));
    return text;
}

x11::Shown ShownNow(::Display* dpy, ::Window w) { return x11::WhereIs(dpy, w, x11::AskWindowManager(dpy)).shown; }

// A screen locker, an open menu or a game holds the keyboard: XTest keys would go to
// it.  The pad asks before every key-down (without grabbing anything itself: the
// target sees no focus change), types nothing while the grab lasts, says so once for
// each grab, and types again once it has gone.
TEST_F(PadTest, AnotherClientsKeyboardGrabGetsNoKeyAndIsSaidOnce) {
    const std::string letters = "abcdefghijklmnopqrst";
    NoticeBeeps beeps;
    Xev xev(600, 100);
    Pad pad(dpy_,
            "noprompt \npause 50\nnumb 3\nrows 1\nkey F1 1 0x3B011006 0x00203B00 0x3B011146 0x00203B00\n"
            "string Abc 2 0 abc\nstring Slow 3 0 " +
                letters + "\n",
            3);
    ASSERT_TRUE(pad.Up());
    pad.Choose(xev.Window());
    ASSERT_TRUE(WaitFor([&] { return FocusedToplevel(dpy_) == xev.Window(); }));
    WaitForWindowManager(dpy_);

    // Asking costs the target nothing: no FocusOut, no FocusIn.
    const size_t focus_events = xev.FocusEvents();
    size_t mark = xev.Mark();
    pad.Press(1);
    pad.Press(2);
    EXPECT_EQ(Xev::Typed(xev.WaitKeysAfter(mark, 8)), "abc");
    EXPECT_EQ(xev.FocusEvents(), focus_events) << "the grab that the pad tries must not reach the target";

    mark = xev.Mark();
    {
        KeyboardHolder holder;
        pad.Press(2);
        ASSERT_TRUE(WaitFor([&] { return Lines(pad.ErrorOutput()) >= 1; })) << "said at the first press";
        pad.Press(1);
        pad.Press(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(holder.KeysSeen(), 0u) << "the grabbing client got the pad's keys";
    }
    pad.Press(1);  // the grab has gone: typed again
    std::vector<XevKey> got = xev.WaitKeysAfter(mark, 2);
    ASSERT_EQ(got.size(), 2u) << "only the press after the grab: " << Xev::Typed(got);
    EXPECT_EQ(got[0].keysym, "F1");
    EXPECT_FALSE(got[0].synthetic);
    std::string said = pad.ErrorOutput();
    EXPECT_EQ(Lines(said), 1u) << said;
    EXPECT_NE(said.find("another program holds the keyboard"), std::string::npos) << said;
    EXPECT_EQ(beeps.Count(), 1u);

    // A grab that comes in the middle of a string: the rest is dropped, not typed
    // into the grabbing client, nor later with a hole in it.  A new grab is said anew.
    mark = xev.Mark();
    pad.Press(3);
    ASSERT_GE(xev.WaitKeysAfter(mark, 8).size(), 8u);
    {
        KeyboardHolder holder;
        ASSERT_TRUE(WaitFor([&] { return Lines(pad.ErrorOutput()) >= 2; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(holder.KeysSeen(), 0u);
    }
    const size_t after_string = xev.Mark();
    pad.Press(1);
    ASSERT_EQ(xev.WaitKeysAfter(after_string, 2).size(), 2u);
    got = xev.WaitKeysAfter(mark, 0);
    const std::string typed = Xev::Typed(got);
    EXPECT_EQ(letters.compare(0, typed.size(), typed), 0) << typed;
    EXPECT_LT(typed.size(), letters.size()) << typed;
    said = pad.ErrorOutput();
    EXPECT_EQ(Lines(said), 2u) << said;
    EXPECT_EQ(beeps.Count(), 2u);
    EXPECT_TRUE(NoKeyDown(dpy_));
}

// A target that the window manager hides (minimized, on another desktop) or that its
// program has unmapped.  With the focus hand-off a press brings back what the window
// manager hides, as a pager does (switching desktops, restoring), and types; what it
// cannot bring back, or what the profile forbids it to touch (nofocus), gets nothing,
// and the pad says why, once.  Once the target is shown again the next press types.
TEST_F(PadTest, AHiddenTargetIsBroughtBackOrTypesNothingAndSaysWhy) {
    struct Case {
        const char* how;
        std::vector<std::string> hide;  // xdotool, then the window
        bool nofocus;
        const char* said;               // what the one line names; null: typed, nothing said
        std::vector<std::string> show;  // xdotool, then the window: shown again
    };
    const Case cases[] = {
        {"minimized", {"windowminimize"}, false, nullptr, {}},
        {"on another desktop", {"set_desktop_for_window", "", "1"}, false, nullptr, {}},
        {"unmapped by its program", {"windowunmap"}, false, "is not shown", {"windowmap"}},
        {"minimized, nofocus", {"windowminimize"}, true, "is minimized", {"windowmap"}},
        {"on another desktop, nofocus",
         {"set_desktop_for_window", "", "1"},
         true,
         "is on desktop 2",
         {"set_desktop_for_window", "", "0"}},
        {"unmapped by its program, nofocus", {"windowunmap"}, true, "is not shown", {"windowmap"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        NoticeBeeps beeps;
        Activations activations;
        Xev other(100, 450);
        Xev xev(600, 100);
        Pad pad(dpy_,
                std::string("noprompt \n") + (c.nofocus ? "nofocus \n" : "") +
                    "pause 0\nnumb 1\nrows 1\nkey F1 1 0x3B011006 0x00203B00 0x3B011146 0x00203B00\n",
                1);
        ASSERT_TRUE(pad.Up());
        pad.Choose(xev.Window());
        if (!c.nofocus) {
            ASSERT_TRUE(activations.WaitFor(xev.Window(), 1)) << "the hand-off that ends the choice";
        }
        WaitForWindowManager(dpy_);
        auto with_window = [&](std::vector<std::string> args) {
            if (args.size() > 1 && args[1].empty()) {
                args[1] = Hex(xev.Window());
            } else {
                args.insert(args.begin() + 1, Hex(xev.Window()));
            }
            Xdotool(args);
        };
        with_window(c.hide);
        ASSERT_TRUE(WaitFor([&] { return ShownNow(dpy_, xev.Window()) != x11::Shown::Yes; }));
        for (int press = 0; press < 2; ++press) {
            pad.Press(1);
            // Brought back by a desktop switch, the pad is left on its own desktop.
            if (!c.said && c.hide[0] == "set_desktop_for_window") {
                ASSERT_TRUE(WaitFor([&] { return x11::CurrentDesktop(dpy_) == 1; })) << "switched to the target's";
                ASSERT_EQ(xev.WaitKeys(2 * (press + 1)).size(), 2u * (press + 1));
                Xdotool({"set_desktop", "0"});
                ASSERT_TRUE(WaitFor([&] { return ShownNow(dpy_, xev.Window()) != x11::Shown::Yes; }));
            }
        }
        if (!c.said) {
            const std::vector<XevKey> got = xev.WaitKeys(4);
            ASSERT_EQ(got.size(), 4u);
            EXPECT_EQ(got[0].keysym, "F1");
            EXPECT_EQ(got[2].keysym, "F1");
            EXPECT_FALSE(got[0].synthetic) << "by XTest, into the focus handed over";
            EXPECT_EQ(pad.ErrorOutput(), "");
            EXPECT_EQ(beeps.Count(), 0u);
        } else {
            ASSERT_TRUE(WaitFor([&] { return Lines(pad.ErrorOutput()) >= 1; }));
            // The second press handled too before the target is shown again: handled
            // after, it would rightly type.
            pad.MenuRoundTrip();
            with_window(c.show);
            ASSERT_TRUE(WaitFor([&] { return ShownNow(dpy_, xev.Window()) == x11::Shown::Yes; }));
            WaitForWindowManager(dpy_);
            pad.Press(1);
            const std::vector<XevKey> got = xev.WaitKeys(2);
            ASSERT_EQ(got.size(), 2u) << "only the press after it was shown again";
            EXPECT_EQ(got[0].keysym, "F1");
            const std::string said = pad.ErrorOutput();
            EXPECT_EQ(Lines(said), 1u) << said;
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_EQ(beeps.Count(), 1u);
        }
        EXPECT_EQ(x11::CurrentDesktop(dpy_), 0) << "the pad switches desktops only to type";
        XSync(dpy_, False);
        EXPECT_TRUE(other.Keys().empty()) << Xev::Typed(other.Keys());
        Xdotool({"set_desktop", "0"});
    }
}

// The target is hidden while a string is typed into it: the rest of the string is
// dropped (nothing goes to whatever gets the focus), the pad says so once, and does
// not bring the window back by itself at the end of that press.  The next press that
// finds it shown (with the hand-off, the press itself brings back a minimized window
// and switches to its desktop) types the whole string.
TEST_F(PadTest, ATargetHiddenInTheMiddleOfAString) {
    const std::string letters = "abcdefghijklmnopqrst";
    struct Case {
        const char* how;
        std::vector<std::string> hide;  // xdotool, window, arguments
        x11::Shown after;               // what the window is once the press has stopped
        bool next_press_shows;          // the next press brings it back; else the test maps it
    };
    const Case cases[] = {
        {"minimized", {"windowminimize"}, x11::Shown::Minimized, true},
        {"moved to another desktop", {"set_desktop_for_window", "1"}, x11::Shown::OtherDesktop, true},
        {"unmapped by its program", {"windowunmap"}, x11::Shown::Withdrawn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        NoticeBeeps beeps;
        Xev other(100, 450);
        Xev xev(600, 100);
        Pad pad(dpy_, "noprompt \npause 100\nnumb 1\nrows 1\nstring Slow 1 0 " + letters + "\n", 1);
        ASSERT_TRUE(pad.Up());
        pad.Choose(xev.Window());
        pad.Press(1);
        ASSERT_GE(xev.WaitKeys(6).size(), 6u);
        std::vector<std::string> hide = c.hide;
        hide.insert(hide.begin() + 1, Hex(xev.Window()));
        Xdotool(hide);
        ASSERT_TRUE(WaitFor([&] { return Lines(pad.ErrorOutput()) >= 1; }));
        const std::string first = Xev::Typed(xev.Keys());
        EXPECT_LT(first.size(), letters.size()) << first;
        EXPECT_EQ(letters.compare(0, first.size(), first), 0) << first;
        // The press is over (its pauses are not made once it has stopped); the
        // hand-off at its end has left the window as the user put it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(ShownNow(dpy_, xev.Window()), c.after);
        EXPECT_EQ(Xev::Typed(xev.Keys()), first) << "nothing more came";
        if (!c.next_press_shows) {
            pad.Press(1);  // still not shown: nothing, and said no more
            Xdotool({"windowmap", Hex(xev.Window())});
            ASSERT_TRUE(WaitFor([&] { return ShownNow(dpy_, xev.Window()) == x11::Shown::Yes; }));
            WaitForWindowManager(dpy_);
        }
        const size_t mark = xev.Mark();
        pad.Press(1);
        EXPECT_EQ(Xev::Typed(xev.WaitKeysAfter(mark, 2 * letters.size())), letters);
        const std::string said = pad.ErrorOutput();
        EXPECT_EQ(Lines(said), 1u) << said;
        EXPECT_NE(said.find("was hidden"), std::string::npos) << said;
        EXPECT_EQ(beeps.Count(), 1u);
        XSync(dpy_, False);
        EXPECT_TRUE(other.Keys().empty()) << Xev::Typed(other.Keys());
        EXPECT_TRUE(NoKeyDown(dpy_));
        Xdotool({"set_desktop", "0"});
    }
}

// Window managers come and go under a running pad: none at first (the pad hands the
// focus itself), then openbox, then another openbox that replaces it, then a crash that
// leaves none again, with its properties still on the root window.  Every press types
// into xterm (which takes no synthetic keys: only XTest into the focus reaches it), also
// the first press after each change and a press after the focus went elsewhere.
TEST_F(PadWindowManagerTest, EveryPressTypesWhileWindowManagersComeAndGo) {
    CatTerm term;
    Xev other(600, 100);
    Pad pad(dpy_, "noprompt \npause 0\nnumb 1\nrows 1\nstring Abc 1 15 abc\n", 1);
    ASSERT_TRUE(pad.Up());
    pad.Choose(term.Window());
    std::string expected;
    auto press_and_check = [&](const char* when) {
        SCOPED_TRACE(when);
        pad.Press(1);
        expected += "abc\n";
        EXPECT_TRUE(WaitFor([&] { return term.Typed() == expected; })) << term.Typed();
        XSync(dpy_, False);
        EXPECT_TRUE(other.Keys().empty()) << Xev::Typed(other.Keys());
    };
    // The focus given to another window, and kept there: the hand-off that ends the
    // press before comes a moment after its keys, and may take it back once.
    auto focus_elsewhere = [&] {
        for (int tries = 0; tries < 5; ++tries) {
            ASSERT_TRUE(FocusAndWait(dpy_, other.Window()));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (FocusedToplevel(dpy_) == other.Window()) return;
        }
        FAIL() << "the focus did not stay with the other window";
    };
    press_and_check("no window manager");
    focus_elsewhere();
    press_and_check("no window manager, the focus elsewhere");
    {
        WindowManager first;
        press_and_check("openbox has started");
        focus_elsewhere();
        press_and_check("openbox, the focus elsewhere");
        WindowManager second(true);
        EXPECT_EQ(first.WaitExit(), 0) << "replaced";
        press_and_check("the first press after the replacement");
        press_and_check("the next one");
        second.Kill();
        for (const char* when : {"after the crash", "the second after it", "the third after it"}) press_and_check(when);
        focus_elsewhere();
        press_and_check("after the crash, the focus elsewhere");
    }
    EXPECT_EQ(pad.ErrorOutput(), "");
}
// ---- two pads and the spare keycodes ---------------------------------------------------

// Characters of code page 850 that the US keymap lacks: 0x80 to 0xA7 (Ç ü é ... ª º),
// 40 of them, more than the 19 spare keycodes of Xvfb's keymap; 0xE0 to 0xE5 (Ó ß Ô Ò õ
// Õ) are none of those.
std::string ForeignRun(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>(0x80 + i % 40);
    return text;
}
const std::string kOthers =
    "ab\xE0\xE1\xE2"
    "cd";

// Pad A types more characters outside the keymap than there are spare keycodes, and
// holds every one of them for its press; pad B's press right after it gets all of its
// characters: A gives its keycodes back once it is idle, and B waits for that.
TEST_F(PadTest, TwoPadsShareTheSpareKeycodes) {
    const std::string text = ForeignRun(40);
    const std::string profile = "noprompt \npause 0\nnumb 1\nrows 1\nstring Foreign 1 0 " + text + "\n";
    Xev xev_a(600, 100), xev_b(600, 420);
    Pad a(dpy_, profile, 1);
    ASSERT_TRUE(a.Up());
    a.Place(20, 20);
    a.Choose(xev_a.Window());
    Pad b(dpy_, profile, 1);
    ASSERT_TRUE(b.Up());
    b.Place(20, 400);
    b.Choose(xev_b.Window());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const size_t mark_a = xev_a.Mark(), mark_b = xev_b.Mark();
        a.Press(1);
        EXPECT_EQ(Xev::Typed(xev_a.WaitKeysAfter(mark_a, 2 * text.size())), Utf8Of("IBM850", text));
        b.Press(1);
        EXPECT_EQ(Xev::Typed(xev_b.WaitKeysAfter(mark_b, 2 * text.size())), Utf8Of("IBM850", text));
    }
    EXPECT_EQ(a.ErrorOutput(), "");
    EXPECT_EQ(b.ErrorOutput(), "");
}

// While pad A types a long string it holds every spare keycode; pad B's press of
// characters that A does not type finds none: B types nothing at all (not even the
// ASCII letters before them), beeps and says so, once for both of its presses.  Once
// A has closed (giving its keycodes back), B's next press types the whole string.
// Right after TwoPadsShareTheSpareKeycodes, whose windows' ids the windows here get
// (X gives a new client the ids of one that has ended), as long as the window manager
// is behind: see WaitUntilLetGo.
TEST_F(PadTest, APressThatFindsNoSpareKeycodeTypesNothingAndSaysSo) {
    NoticeBeeps beeps;
    const std::string text = ForeignRun(76);
    Xev xev_a(600, 100), xev_b(600, 420);
    // 76 pauses of 300 ms: A still types after B's two presses, each of which waits
    // a second and a half for A's keycodes, on a loaded machine too.
    Pad a(dpy_, "noprompt \npause 300\nnumb 1\nrows 1\nstring Slow 1 0 " + text + "\n", 1);
    ASSERT_TRUE(a.Up());
    a.Place(20, 20);
    a.Choose(xev_a.Window());
    Pad b(dpy_, "noprompt \npause 0\nnumb 1\nrows 1\nstring Others 1 0 " + kOthers + "\n", 1);
    ASSERT_TRUE(b.Up());
    b.Place(20, 400);
    b.Choose(xev_b.Window());
    a.Press(1);
    // 20 characters: A has taken every spare keycode by then (Xvfb has 19).
    ASSERT_TRUE(WaitFor([&] { return xev_a.Keys().size() >= 2 * 20; }, std::chrono::seconds(30)))
        << xev_a.Keys().size() << " key events (B's xev " << xev_b.Keys().size()
        << (xev_b.Keys().empty()        ? ""
            : xev_b.Keys()[0].synthetic ? " synthetic"
                                        : " xtest")
        << ", focus 0x" << std::hex << FocusedToplevel(dpy_) << " A's xev 0x" << xev_a.Window() << std::dec
        << "); A said: " << a.ErrorOutput();
    const size_t before = beeps.Count();
    b.Press(1);
    ASSERT_TRUE(WaitFor([&] { return beeps.Count() > before; })) << "no beep";
    ASSERT_TRUE(WaitFor([&] { return Lines(b.ErrorOutput()) == 1; }));
    b.Press(1);
    // The second press waits as long for A, then types nothing and says nothing more.
    std::this_thread::sleep_for(x11::Keymap::kWaitForOthers + std::chrono::milliseconds(1000));
    ASSERT_LT(xev_a.Keys().size(), 2 * text.size()) << "A still types: the presses were refused while it held them";
    EXPECT_TRUE(xev_b.Keys().empty()) << Xev::Typed(xev_b.Keys());
    EXPECT_EQ(beeps.Count(), before + 1) << "one beep, for the cause";
    const std::string said = b.ErrorOutput();
    EXPECT_EQ(Lines(said), 1u) << said;
    EXPECT_NE(said.find("hold every spare keycode"), std::string::npos) << said;
    a.CloseRequest();
    ASSERT_EQ(a.WaitExit(), 0);
    const std::string typed_a = Xev::Typed(xev_a.Keys());
    EXPECT_EQ(typed_a, Utf8Of("IBM850", text).substr(0, typed_a.size())) << "what A typed is right, as far as it went";
    b.Press(1);
    EXPECT_EQ(Xev::Typed(xev_b.WaitKeys(2 * kOthers.size())), Utf8Of("IBM850", kOthers));
    EXPECT_EQ(b.ErrorOutput(), said) << "nothing more said";
}

}  // namespace
}  // namespace kf::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) kf::test::keyflick = argv[1];
    return RUN_ALL_TESTS();
}
