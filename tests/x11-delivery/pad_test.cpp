// The real pad (the keyflick executable) driven by xdotool as a user's mouse: choose a
// target by moving over it and releasing button 1, then press the pad's buttons.
//   x11_pad_delivery_test KEYFLICK   (inside tests/x11/session.sh)
#include <gtest/gtest.h>  // before Xlib, whose macros (None, Bool) it would meet otherwise

#include "tests/x11-delivery/x11_fixture.h"

#include <X11/XKBlib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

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
    Pad(::Display* dpy, bool focus) : dpy_(dpy), profile_("/tmp/kf-pad-" + std::to_string(getpid()) + ".kfp") {
        std::ofstream(profile_) << Profile(focus);
        client_ = std::make_unique<Client>(std::vector<std::string>{keyflick, profile_});
        WaitFor([&] {
            const PadWindows found = FindPadWindows(dpy_);
            frame_ = found.frame;
            area_ = found.area;
            buttons_ = found.buttons;
            // laid out once the buttons stand apart
            return buttons_.size() == 24 && Centre(dpy_, buttons_[1]) != Centre(dpy_, buttons_[0]);
        });
    }
    // Closed as a user closes it: a pad that is killed leaves its borrowed keycodes
    // behind, and the next test would find é ß Å ñ in the keymap.
    ~Pad() {
        if (frame_ != None && !ended_) {
            CloseRequest();
            client_->WaitExit(std::chrono::seconds(5));
        }
        unlink(profile_.c_str());
    }

    bool Up() const { return buttons_.size() == 24; }
    void CloseRequest() const { AskToClose(dpy_, frame_); }
    void Signal(int signal_number) const { client_->Signal(signal_number); }
    int WaitExit() {
        const int status = client_->WaitExit(std::chrono::seconds(10));
        ended_ = status != -1;
        return status;
    }
    ::Window Button(int n) const { return buttons_[n - 1]; }
    size_t WindowCount() const { return CountPadWindows(dpy_); }
    // True while the pad holds the pointer (choosing a target).
    bool Choosing() const {
        const int status = XGrabPointer(dpy_, DefaultRootWindow(dpy_), False, 0, GrabModeAsync, GrabModeAsync, None,
                                        None, CurrentTime);
        if (status == GrabSuccess) XUngrabPointer(dpy_, CurrentTime);
        XSync(dpy_, False);
        return status == AlreadyGrabbed;
    }
    // Moves over the window and releases button 1 there (the press goes to the pad).
    void Choose(::Window target) {
        ASSERT_TRUE(WaitFor([&] { return Choosing(); }));
        // The pad takes the target from its motion events: there must be one.
        const auto [x, y] = Centre(dpy_, target);
        MoveTo(dpy_, {x + 1, y + 1});
        MoveTo(dpy_, {x, y});
        Pointer({"click", "1"});
        ASSERT_TRUE(WaitFor([&] { return !Choosing(); }));
    }
    void Press(int n) {
        MoveTo(dpy_, Centre(dpy_, Button(n)));
        Pointer({"click", "1"});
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
    ::Display* dpy_;
    std::string profile_;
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

TEST_F(PadTest, BuiltinButtonsStringsAndModifiersReachXevByTheFocus) {
    Xev xev(600, 100);
    Pad pad(dpy_, true);
    ASSERT_TRUE(pad.Up());
    pad.Choose(xev.Window());
    ASSERT_TRUE(WaitFor([&] { return FocusedToplevel(dpy_) == xev.Window(); })) << "the focus hand-off";

    const char* const keys[] = {"F1", "F2", "F3",  "F4",    "F5",     "F6",   "F7",   "F8",    "F9", "F10",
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
    const std::vector<XevKey> got = xev.WaitKeys(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].keysym, "F1");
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
    XSync(dpy_, False);
    EXPECT_EQ(pad.WindowCount(), windows) << "no message box";
    // The next choice works.
    pad.ChooseAgain();
    pad.Choose(next.Window());
    pad.Press(2);
    const std::vector<XevKey> got = next.WaitKeys(2);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[got.size() - 2].keysym, "F2");
}

TEST_F(PadTest, BorrowedKeycodesAreGivenBackWhenThePadEnds) {
    struct Ending {
        const char* how;
        int signal_number;  // 0: the window manager's close request
    };
    for (const Ending ending : {Ending{"closed", 0}, Ending{"SIGTERM", SIGTERM}, Ending{"SIGHUP", SIGHUP}}) {
        SCOPED_TRACE(ending.how);
        const std::vector<KeySym> before = CoreKeymap(dpy_);
        Xev xev(600, 100);
        Pad pad(dpy_, true);
        ASSERT_TRUE(pad.Up());
        pad.Choose(xev.Window());
        pad.Press(22);  // é ß Å ñ: four borrowed keycodes
        ASSERT_EQ(Xev::Typed(xev.WaitKeys(8)), Utf8Of("IBM850", kCp850));
        EXPECT_NE(CoreKeymap(dpy_), before);
        if (ending.signal_number) {
            pad.Signal(ending.signal_number);
        } else {
            pad.CloseRequest();
        }
        ASSERT_EQ(pad.WaitExit(), 0);
        EXPECT_TRUE(WaitFor([&] { return CoreKeymap(dpy_) == before; }));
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
    EXPECT_EQ(pad.WindowCount(), windows);
    EXPECT_TRUE(xev.Keys().empty());
    pad.ChooseAgain();
    pad.Choose(xev.Window());
    pad.Press(3);
    const std::vector<XevKey> got = xev.WaitKeys(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].keysym, "F3");
}

}  // namespace
}  // namespace kf::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) kf::test::keyflick = argv[1];
    return RUN_ALL_TESTS();
}
