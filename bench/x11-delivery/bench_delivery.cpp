// kf-bench-delivery - the pad's keystrokes against xdotool's, into xev.
//
//   kf-bench-delivery KEYFLICK [RUNS]      (inside tests/x11/session.sh; see run.sh)
//
// Starts xev and the pad with a profile of two string buttons at pause 0: the
// 76-character ASCII string of the tests and é ß Å ñ in code page 850.  Chooses xev
// as the target the way a user does (xdotool moves the pointer over it and releases
// button 1), then for each string and run: the time from `xdotool mouseup 1` on the
// pad's button (pressed before) to the last key event that xev reports, beside the time of
// `xdotool type --window XEV --delay 0` of the same text; the key events per second
// and the characters that arrived wrong or not at all.  Prints the medians.
#include "tests/x11-delivery/x11_fixture.h"

#include <X11/Xutil.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace kf::test;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kAscii = "Quick brown foxes JUMP over 42 lazy dogs: !@#$%^&*()_+-=[]{};'\"\\|,.<>/?`~ 90";
const std::string kCp850 = "\x82\xE1\x8F\xA4";

struct Measure {
    double ms = 0;  // to the last key event
    size_t events = 0;
    size_t wrong = 0;
    double EventsPerSecond() const { return ms > 0 ? events * 1000.0 / ms : 0; }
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
            if (text.rfind("KeyRelease event", 0) == 0) in_release_ = true;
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
    action();
    const auto give_up = start + std::chrono::seconds(3);
    while (releases.Count() < expected.size() && Clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    const auto last = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // modifier releases may follow
    std::vector<XevKey> keys = xev.Keys();
    keys.erase(keys.begin(), keys.begin() + static_cast<long>(std::min(before, keys.size())));
    Measure m;
    m.ms = std::chrono::duration<double, std::milli>(last - start).count();
    m.events = keys.size();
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

void Report(const char* what, const std::vector<Measure>& runs) {
    std::vector<double> ms, rate, wrong;
    for (const Measure& m : runs) {
        ms.push_back(m.ms);
        rate.push_back(m.EventsPerSecond());
        wrong.push_back(static_cast<double>(m.wrong));
    }
    const double worst = wrong.empty() ? 0 : *std::max_element(wrong.begin(), wrong.end());
    std::printf("%-38s %7.1f ms %7.0f events/s %3.0f wrong (worst %.0f)  [median of %zu runs, %zu events]\n", what,
                Median(ms), Median(rate), Median(wrong), worst, runs.size(),
                runs.empty() ? size_t{0} : runs[0].events);
}


// The real pad with the bench's profile, its target chosen as a user does: over the
// window, release button 1.
class Pad {
public:
    Pad(::Display* dpy, const std::string& keyflick, const std::string& profile, const Xev& target)
        : dpy_(dpy), client_({keyflick, profile}) {
        const bool up = WaitFor([&] {  // laid out: the buttons apart from each other
            const PadWindows found = FindPadWindows(dpy);
            frame_ = found.frame;
            buttons_.clear();
            for (::Window b : found.buttons) buttons_.push_back(Centre(dpy, b));
            return buttons_.size() == 2 && buttons_[1].second - buttons_[0].second > 20;
        });
        if (!up) throw std::runtime_error("the pad did not come up with its two buttons");
        const auto [x, y] = Centre(dpy, target.Window());  // a motion there, whatever was before
        MoveTo(dpy, {x + 1, y + 1});
        MoveTo(dpy, {x, y});
        RunProgram({"xdotool", "click", "1"});
        if (!WaitFor([&] { return FocusedToplevel(dpy) == target.Window(); }))
            throw std::runtime_error("xev did not get the focus from the pad");
    }
    // The push button acts on the release: the press comes first, untimed (xdotool's
    // click holds the button down for a while before it lets go).  Returns the action
    // to time.
    std::function<void()> Click(int i) {
        MoveTo(dpy_, buttons_[i]);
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
    std::vector<std::pair<int, int>> buttons_;
};

std::function<void()> XdotoolType(const Xev& xev, const std::string& utf8) {
    const std::string id = std::to_string(xev.Window());
    return [id, utf8] { RunProgram({"xdotool", "type", "--window", id, "--delay", "0", utf8}); };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kf-bench-delivery KEYFLICK [RUNS]\n");
        return 2;
    }
    const std::string keyflick = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string profile = "/tmp/kf-bench-" + std::to_string(getpid()) + ".kfp";
    std::ofstream(profile) << "noprompt \npause 0\nnumb 2\nrows 2\nstring Ascii 1 0 " << kAscii << "\nstring Cp850 2 0 "
                           << kCp850 << "\n";
    try {
        Connection dpy;
        const std::string cp850_utf8 = Utf8Of("IBM850", kCp850);
        std::vector<Measure> pad_ascii, xdo_ascii, pad_cp850, xdo_cp850, pad_fresh, xdo_fresh;
        {
            Xev xev(500, 100);
            Pad pad(dpy, keyflick, profile, xev);
            for (int r = 0; r < runs; ++r) {
                pad_ascii.push_back(Timed(xev, kAscii, pad.Click(0)));
                xdo_ascii.push_back(Timed(xev, kAscii, XdotoolType(xev, kAscii)));
                pad_cp850.push_back(Timed(xev, cp850_utf8, pad.Click(1)));
                xdo_cp850.push_back(Timed(xev, cp850_utf8, XdotoolType(xev, cp850_utf8)));
            }
        }
        // The hardest case for characters outside the keymap: a target that has never
        // read a key, and keycodes that nobody has borrowed yet.
        for (int r = 0; r < runs; ++r) {
            {
                Xev fresh(500, 100);
                Pad pad(dpy, keyflick, profile, fresh);
                pad_fresh.push_back(Timed(fresh, cp850_utf8, pad.Click(1)));
            }
            Xev fresh(500, 100);
            xdo_fresh.push_back(Timed(fresh, cp850_utf8, XdotoolType(fresh, cp850_utf8)));
        }
        Report("pad, 76 ASCII characters", pad_ascii);
        Report("xdotool type, the same", xdo_ascii);
        Report("pad, e-acute sharp-s A-ring n-tilde", pad_cp850);
        Report("xdotool type, the same", xdo_cp850);
        Report("pad, the same into a fresh xev", pad_fresh);
        Report("xdotool type, into a fresh xev", xdo_fresh);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kf-bench-delivery: %s\n", e.what());
        unlink(profile.c_str());
        return 1;
    }
    unlink(profile.c_str());
    return 0;
}
