// kf-bench-delivery - the pad's keystrokes against xdotool's and a bare XTest sender's.
//
//   kf-bench-delivery KEYFLICK [RUNS [EXACT_RUNS EXACT_PRESSES]]
//                                          (inside tests/x11/session.sh; see delivery_bench.sh)
//
// Starts xev and the pad with a profile of string buttons at pause 0: the
// 76-character ASCII string of the tests, é ß Å ñ in code page 850, and 69 Latin
// letters.  Chooses xev as the target the way a user does (xdotool moves the pointer
// over it and releases button 1), then for each string and run: the time from
// `xdotool mouseup 1` on the pad's button (pressed before) to the last key event that
// xev reports, beside the time of `xdotool type --window XEV --delay 0` of the same
// text; the key events per second and the characters that arrived wrong or not at
// all.  The floor is a bare XTest sender of the pad's own key events for the ASCII
// string with one round trip before each key (the price of asking the focus before
// every key): its rate, from xev's first key event to its last, against the pad's
// over the same span.  The Latin letters are typed once with the US layout and once
// with `setxkbmap ru,us` (the Russian group locked).  Prints the medians.
//
// Then, for exactness, a 76-character text with é ß Å ñ € in the middle (code page
// 1252) into xterm, a GTK 3 entry (zenity) and a Qt 5 line edit (PyQt5): EXACT_RUNS
// (default 20) new windows each, EXACT_PRESSES (default 20) presses into each.
#include "platform/x11/x11_keymap.h"
#include "platform/x11/x11_window_at.h"
#include "tests/x11-delivery/x11_fixture.h"

#include <X11/extensions/XTest.h>

#include <X11/Xutil.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace kf::test;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kAscii = "Quick brown foxes JUMP over 42 lazy dogs: !@#$%^&*()_+-=[]{};'\"\\|,.<>/?`~ 90";
const std::string kCp850 = "\x82\xE1\x8F\xA4";
const std::string kLatin = "Pack my box with five dozen liquor jugs then the QUICK BROWN FOX jump";  // 69
// Code page 1252: é ß Å ñ €.
const std::string kMixed =
    "Tea for two: caf\xE9\xDF\xC5\xF1\x80 in the middle of 76 characters, then ASCII to its end.";

struct Measure {
    double ms = 0;       // to the last key event
    double span_ms = 0;  // from the first key release that xev reports to the last
    size_t events = 0;
    size_t chars = 0;
    size_t wrong = 0;
    double EventsPerSecond() const { return ms > 0 ? events * 1000.0 / ms : 0; }
    // Over the span, which leaves out the first character's events.
    double SpanEventsPerSecond() const {
        return span_ms > 0 && chars > 1 ? events * (chars - 1.0) / chars * 1000.0 / span_ms : 0;
    }
};

// Splits UTF-8 text into its characters.
std::vector<std::string> Characters(const std::string& utf8) {
    std::vector<std::string> chars;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        chars.push_back(utf8.substr(i, n));
        i += n;
    }
    return chars;
}

// Counts the key releases that xev writes, reading only what is new each time:
// cheap enough to look every 100 microseconds while the X server and the sender run.
class ReleaseCounter {
public:
    explicit ReleaseCounter(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
        std::fseek(file_, 0, SEEK_END);
    }
    ~ReleaseCounter() { std::fclose(file_); }
    size_t Count() {
        char line[512];
        while (std::fgets(line, sizeof line, file_)) {
            const std::string text = line;
            if (text.rfind("KeyRelease event", 0) == 0)
                in_release_ = true;
            else if (in_release_ && text.find("keycode") != std::string::npos) {
                if (text.find("Shift") == std::string::npos && text.find("Control") == std::string::npos) ++count_;
                in_release_ = false;
            }
        }
        std::clearerr(file_);
        return count_;
    }

private:
    std::FILE* file_;
    bool in_release_ = false;
    size_t count_ = 0;
};

// Runs the action, then waits until xev has reported the releases of every character
// (or 3 s): elapsed time, key events, wrong or missing characters.
template <typename Action>
Measure Timed(const Xev& xev, const std::string& expected_utf8, Action action) {
    const std::vector<std::string> expected = Characters(expected_utf8);
    const size_t before = xev.Keys().size();
    ReleaseCounter releases(xev.OutputPath());
    const auto start = Clock::now();
    std::thread sender(action);  // watched while it sends
    const auto give_up = start + std::chrono::seconds(3);
    Clock::time_point first{};
    for (size_t seen = releases.Count(); seen < expected.size() && Clock::now() < give_up; seen = releases.Count()) {
        if (seen > 0 && first == Clock::time_point{}) first = Clock::now();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const auto last = Clock::now();
    sender.join();
    if (first == Clock::time_point{}) first = last;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // modifier releases may follow
    std::vector<XevKey> keys = xev.Keys();
    keys.erase(keys.begin(), keys.begin() + static_cast<long>(std::min(before, keys.size())));
    Measure m;
    m.ms = std::chrono::duration<double, std::milli>(last - start).count();
    m.span_ms = std::chrono::duration<double, std::milli>(last - first).count();
    m.events = keys.size();
    m.chars = expected.size();
    std::vector<std::string> typed;
    for (const XevKey& k : keys)
        if (k.press && !Xev::IsModifier(k)) typed.push_back(k.text);
    for (size_t i = 0; i < expected.size(); ++i) m.wrong += i >= typed.size() || typed[i] != expected[i];
    return m;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double MedianMs(const std::vector<Measure>& runs) {
    std::vector<double> ms;
    for (const Measure& m : runs) ms.push_back(m.ms);
    return Median(ms);
}

double MedianSpanRate(const std::vector<Measure>& runs) {
    std::vector<double> rate;
    for (const Measure& m : runs) rate.push_back(m.SpanEventsPerSecond());
    return Median(rate);
}

void Report(const char* what, const std::vector<Measure>& runs) {
    std::vector<double> ms, rate, wrong;
    for (const Measure& m : runs) {
        ms.push_back(m.ms);
        rate.push_back(m.EventsPerSecond());
        wrong.push_back(static_cast<double>(m.wrong));
    }
    const double worst = wrong.empty() ? 0 : *std::max_element(wrong.begin(), wrong.end());
    std::printf("%-38s %7.1f ms %7.0f events/s %3.0f wrong (worst %.0f)  [median of %zu runs, %zu events]\n", what,
                Median(ms), Median(rate), Median(wrong), worst, runs.size(), runs.empty() ? size_t{0} : runs[0].events);
}

// The real pad with the bench's profile, its target chosen as a user does: over the
// window, release button 1.
class Pad {
public:
    Pad(::Display* dpy, const std::string& keyflick, const std::string& profile, ::Window target, size_t count)
        : dpy_(dpy), client_({keyflick, profile}) {
        const bool up = WaitFor([&] {  // laid out: the buttons apart from each other
            const PadWindows found = FindPadWindows(dpy, client_.Pid());
            frame_ = found.frame;
            buttons_ = found.buttons;
            return buttons_.size() == count && Centre(dpy, buttons_[1]) != Centre(dpy, buttons_[0]);
        });
        if (!up) throw std::runtime_error("the pad did not come up with its buttons");
        const auto [x, y] = Centre(dpy, target);  // a motion there, whatever was before
        MoveTo(dpy, {x + 1, y + 1});
        MoveTo(dpy, {x, y});
        RunProgram({"xdotool", "click", "1"});
        const ::Window top = kf::x11::ToplevelOf(dpy, target);
        if (!WaitFor([&] { return FocusedToplevel(dpy) == top; }))
            throw std::runtime_error("the target did not get the focus from the pad");
    }
    // A whole click, for presses that are not timed.
    // Where a button is is asked each time: the window manager may place the pad only
    // after its buttons are laid out.
    void Press(int i) {
        MoveTo(dpy_, Centre(dpy_, buttons_[i]));
        RunProgram({"xdotool", "click", "1"});
    }
    // The push button acts on the release: the press comes first, untimed (xdotool's
    // click holds the button down for a while before it lets go).  Returns the action
    // to time.
    std::function<void()> Click(int i) {
        MoveTo(dpy_, Centre(dpy_, buttons_[i]));
        RunProgram({"xdotool", "mousedown", "1"});
        return [] { RunProgram({"xdotool", "mouseup", "1"}); };
    }

    // Closed as a user closes it, so that it gives back the keycodes it borrowed.
    ~Pad() {
        AskToClose(dpy_, frame_);
        client_.WaitExit(std::chrono::seconds(5));
    }

private:
    ::Display* dpy_;
    Client client_;
    ::Window frame_ = None;
    std::vector<::Window> buttons_;
};

// The floor: the pad's own key events for an ASCII text (Shift around the characters
// that need it), straight by XTest, with one round trip (the focus asked) before each
// key.
std::function<void()> BareXTest(::Display* dpy, const std::string& text) {
    struct Stroke {
        KeyCode keycode;
        bool shift;
    };
    std::vector<Stroke> strokes;
    KeyCode shift = 0;
    {
        kf::x11::Keymap keymap(dpy);
        kf::x11::KeyPlace place;
        for (unsigned char c : text)
            if (keymap.Find(c, &place)) strokes.push_back({place.keycode, place.shift});
        if (keymap.Find(XK_Shift_L, &place)) shift = place.keycode;
    }
    return [dpy, strokes, shift] {
        for (const Stroke& s : strokes) {
            ::Window focus = None;
            int revert = 0;
            XGetInputFocus(dpy, &focus, &revert);
            if (s.shift) XTestFakeKeyEvent(dpy, shift, True, CurrentTime);
            XTestFakeKeyEvent(dpy, s.keycode, True, CurrentTime);
            if (s.shift) XTestFakeKeyEvent(dpy, shift, False, CurrentTime);
            XTestFakeKeyEvent(dpy, s.keycode, False, CurrentTime);
        }
        XFlush(dpy);
    };
}

std::function<void()> XdotoolType(const Xev& xev, const std::string& utf8) {
    const std::string id = std::to_string(xev.Window());
    return [id, utf8] { RunProgram({"xdotool", "type", "--window", id, "--delay", "0", utf8}); };
}

// A window of a program (by its pid) once the window manager has it on the screen.
::Window WindowOfPid(::Display* dpy, int pid) {
    ::Window found = None;
    WaitFor(
        [&] {
            for (::Window frame : Children(dpy, DefaultRootWindow(dpy))) {
                for (::Window w : Children(dpy, frame)) {
                    const ::Window top = kf::x11::ManagedToplevelOf(dpy, w);
                    if (top == None) continue;
                    Atom type = None;
                    int format = 0;
                    unsigned long items = 0, after = 0;
                    unsigned char* data = nullptr;
                    if (XGetWindowProperty(dpy, top, XInternAtom(dpy, "_NET_WM_PID", False), 0, 1, False,
                                           AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
                        data && items == 1 && *reinterpret_cast<const long*>(data) == pid) {
                        XWindowAttributes a{};
                        if (XGetWindowAttributes(dpy, top, &a) && a.map_state == IsViewable) found = top;
                    }
                    if (data) XFree(data);
                }
            }
            return found != None;
        },
        std::chrono::seconds(20));
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kf-bench-delivery KEYFLICK [RUNS [EXACT_RUNS EXACT_PRESSES]]\n");
        return 2;
    }
    const std::string keyflick = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const int exact_runs = argc > 3 ? std::atoi(argv[3]) : 20;
    const int exact_presses = argc > 4 ? std::atoi(argv[4]) : 20;
    if (kMixed.size() != 76) throw std::logic_error("the mixed text must be 76 characters long");
    const std::string profile = "/tmp/kf-bench-" + std::to_string(getpid()) + ".kfp";
    std::ofstream(profile) << "noprompt \npause 0\nnumb 4\nrows 4\nstring Ascii 1 0 " << kAscii << "\nstring Cp850 2 0 "
                           << kCp850 << "\nstring Latin 3 0 " << kLatin << "\nstring Four 4 0 wxyz\n";
    const std::string mixed_profile = "/tmp/kf-bench-mixed-" + std::to_string(getpid()) + ".kfp";
    std::ofstream(mixed_profile) << "noprompt \npause 0\nnumb 2\nrows 2\nstring Mixed 1 0 " << kMixed
                                 << "\nkey Enter 2 0x1C011006 0x001E1C0D 0x1C011146 0x001E1C0D\n";
    try {
        Connection dpy;
        const std::string cp850_utf8 = Utf8Of("IBM850", kCp850);
        std::vector<Measure> pad_ascii, floor_ascii, xdo_ascii, pad_cp850, xdo_cp850, pad_fresh, xdo_fresh;
        std::vector<Measure> pad_latin_us, pad_latin_ru, xdo_latin_ru, pad_fresh_ascii;
        {
            Xev xev(500, 100);
            Pad pad(dpy, keyflick, profile, xev.Window(), 4);
            const std::function<void()> floor = BareXTest(dpy, kAscii);
            for (int r = 0; r < runs; ++r) {
                pad_ascii.push_back(Timed(xev, kAscii, pad.Click(0)));
                floor_ascii.push_back(Timed(xev, kAscii, floor));
                xdo_ascii.push_back(Timed(xev, kAscii, XdotoolType(xev, kAscii)));
                pad_cp850.push_back(Timed(xev, cp850_utf8, pad.Click(1)));
                xdo_cp850.push_back(Timed(xev, cp850_utf8, XdotoolType(xev, cp850_utf8)));
                pad_latin_us.push_back(Timed(xev, kLatin, pad.Click(2)));
            }
            // A second group, the first one locked: the Latin letters are in the second.
            RunProgram({"setxkbmap", "ru,us"});
            for (int r = 0; r < runs; ++r) {
                pad_latin_ru.push_back(Timed(xev, kLatin, pad.Click(2)));
                xdo_latin_ru.push_back(Timed(xev, kLatin, XdotoolType(xev, kLatin)));
            }
            RunProgram({"setxkbmap", "us"});
        }
        // The hardest case for characters outside the keymap: a target that has never
        // read a key, and keycodes that nobody has borrowed yet.
        for (int r = 0; r < runs; ++r) {
            {
                Xev fresh(500, 100);
                Pad pad(dpy, keyflick, profile, fresh.Window(), 4);
                pad_fresh.push_back(Timed(fresh, cp850_utf8, pad.Click(1)));
            }
            {  // the same first press of a new pad into a fresh xev, with no keymap change
                Xev fresh(500, 100);
                Pad pad(dpy, keyflick, profile, fresh.Window(), 4);
                pad_fresh_ascii.push_back(Timed(fresh, "wxyz", pad.Click(3)));
            }
            Xev fresh(500, 100);
            xdo_fresh.push_back(Timed(fresh, cp850_utf8, XdotoolType(fresh, cp850_utf8)));
        }
        Report("pad, 76 ASCII characters", pad_ascii);
        Report("floor: bare XTest, a round trip a key", floor_ascii);
        Report("xdotool type, the same", xdo_ascii);
        const double floor_rate = MedianSpanRate(floor_ascii), pad_rate = MedianSpanRate(pad_ascii);
        std::printf("%-38s %7.0f events/s against the floor's %.0f: %.2f of it\n", "pad, from first key to last",
                    pad_rate, floor_rate, floor_rate > 0 ? pad_rate / floor_rate : 0);
        Report("pad, e-acute sharp-s A-ring n-tilde", pad_cp850);
        Report("xdotool type, the same", xdo_cp850);
        Report("pad, the same into a fresh xev", pad_fresh);
        Report("xdotool type, into a fresh xev", xdo_fresh);
        Report("pad, w x y z into a fresh xev", pad_fresh_ascii);
        Report("pad, 69 Latin letters, us", pad_latin_us);
        Report("pad, the same, ru,us (ru locked)", pad_latin_ru);
        Report("xdotool type, the same, ru,us", xdo_latin_ru);
        const double us = MedianMs(pad_latin_us), ru = MedianMs(pad_latin_ru);
        std::printf("%-38s %.2f times the time with us\n", "pad, ru,us", us > 0 ? ru / us : 0);

        if (exact_runs > 0) {
            // The resources as xrdb would load them (xrdb itself may not be installed).
            RunProgram({"xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                        "Keyflick.codePage:\t1252\n"});
            const std::string expected_once = Utf8Of("CP1252", kMixed);
            std::string expected;
            for (int p = 0; p < exact_presses; ++p) expected += expected_once;
            const std::string qt_script = "/tmp/kf-bench-qt-" + std::to_string(getpid()) + ".py";
            std::ofstream(qt_script)
                << "import sys\nfrom PyQt5.QtWidgets import QApplication, QLineEdit\n"
                   "app = QApplication(sys.argv)\ne = QLineEdit()\ne.setMaxLength(100000)\ne.resize(600, 40)\n"
                   "def done():\n    sys.stdout.write(e.text() + '\\n')\n    sys.stdout.flush()\n    app.quit()\n"
                   "e.returnPressed.connect(done)\ne.show()\napp.exec_()\n";
            struct App {
                const char* what;
                std::vector<std::string> argv;  // empty: xterm running cat
            };
            const App apps[] = {
                {"xterm running cat", {}},
                {"GTK 3 entry (zenity --entry)", {"zenity", "--entry", "--width=600"}},
                {"Qt 5 line edit (PyQt5)", {"/usr/bin/python3", qt_script}},
            };
            for (const App& app : apps) {
                int exact = 0, done = 0;
                std::string sample;
                for (int r = 0; r < exact_runs; ++r) {
                    std::string typed;
                    if (app.argv.empty()) {
                        CatTerm term;
                        Pad pad(dpy, keyflick, mixed_profile, term.Window(), 2);
                        for (int p = 0; p < exact_presses; ++p) pad.Press(0);
                        pad.Press(1);
                        WaitFor([&] { return term.Typed().size() >= expected.size() + 1; }, std::chrono::seconds(10));
                        typed = term.Typed();
                    } else {
                        Client client(app.argv);
                        const ::Window window = WindowOfPid(dpy, client.Pid());
                        if (window == None) throw std::runtime_error(std::string(app.what) + " did not show");
                        Pad pad(dpy, keyflick, mixed_profile, window, 2);
                        for (int p = 0; p < exact_presses; ++p) pad.Press(0);
                        pad.Press(1);
                        client.WaitExit(std::chrono::seconds(10));
                        typed = client.Output();
                    }
                    ++done;
                    if (typed == expected + "\n") {
                        ++exact;
                    } else if (sample.empty()) {
                        sample = typed;
                    }
                }
                std::printf("%-38s exact in %d of %d runs of %d presses\n", app.what, exact, done, exact_presses);
                if (!sample.empty()) std::printf("  first wrong run: %s\n", sample.c_str());
            }
            unlink(qt_script.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kf-bench-delivery: %s\n", e.what());
        unlink(profile.c_str());
        unlink(mixed_profile.c_str());
        return 1;
    }
    unlink(profile.c_str());
    unlink(mixed_profile.c_str());
    return 0;
}
