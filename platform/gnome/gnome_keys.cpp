// gnome_keys.cpp - see gnome_keys.h.
#include "platform/gnome/gnome_keys.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/gnome/gnome_eis.h"
#include "platform/gnome/gnome_portal.h"
#include "platform/gnome/gnome_token_file.h"
#include "platform/shared/char_message.h"
#include "platform/shared/code_page.h"
#include "platform/shared/debug_trace.h"
#include "platform/shared/key_symbols.h"
#include "platform/shared/pad_text.h"

namespace kf::gnome {
namespace {

constexpr const char* kAppId = "keyflick";  // the name of the installed keyflick.desktop
constexpr uint32_t kKeyboard = 1;           // the portal's device type bit
constexpr uint32_t kPersistUntilRevoked = 2;
constexpr int kConsentWaitSeconds = 600;  // the user answers GNOME's dialog; then it is taken away
constexpr int kReadyMs = 3000;
constexpr uint8_t kLastScanKey = 0x58;  // scan codes 1..0x58 of set 1 are the evdev codes of their keys

void Say(const std::string& line) { std::fprintf(stderr, "keyflick: %s\n", line.c_str()); }

std::string Quoted(const CodePage& page, uint8_t byte) {
    const char text[2] = {static_cast<char>(byte), '\0'};
    return "\"" + Utf8FromPadText(text, page) + "\"";
}

// The lock of the handshake: two pads started together would both reach for the one
// token, and the portal takes it out of its store while it restores it, so the second
// would get the dialog.  The second waits for the first instead.
class HandshakeLock {
public:
    explicit HandshakeLock(const std::string& dir) {
        if (dir.empty()) return;
        MakeDirectory(dir);
        fd_ = open((dir + "/remote-desktop.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) flock(fd_, LOCK_EX);
    }
    ~HandshakeLock() {
        if (fd_ >= 0) close(fd_);  // the lock goes with the descriptor
    }
    HandshakeLock(const HandshakeLock&) = delete;
    HandshakeLock& operator=(const HandshakeLock&) = delete;

private:
    static void MakeDirectory(const std::string& dir) {
        for (size_t at = 1; at <= dir.size(); ++at)
            if (at == dir.size() || dir[at] == '/') mkdir(dir.substr(0, at).c_str(), 0700);
    }
    int fd_ = -1;
};

}  // namespace

constexpr const char* kSessionEnded =
    "GNOME ended the pad's remote desktop session (its indicator in the top bar was turned off, or the portal "
    "stopped), so the pad types nothing; start the pad again to go on";

struct GnomeKeys::State {
    RemoteDesktop portal;
    EisKeyboard eis;
    bool usable = false;
    std::string why_not;  // why the pad types nothing, when it does not
    bool told_why_not = false;
    bool stopped = false;  // the press types nothing more
    uint32_t version = 0;
    bool restored = false;  // the token spared the dialog
    bool registered = false;

    struct Held {
        Stroke stroke;
        bool from_char;
        uint8_t character;
    };
    std::vector<Held> held;
    uint32_t ctrl = 0, alt = 0, shift = 0;  // evdev codes of the modifier keys

    GnomeKeys::Outcome Fail(const std::string& why) {
        why_not = why;
        Say(why);
        return GnomeKeys::Outcome::Failed;
    }
    void Ended(const std::string& why) {
        usable = false;
        held.clear();  // the server dropped the keyboard and its keys with it
        why_not = why;
        told_why_not = false;
    }
    // Whether the session has ended: the EIS connection dropped, the portal closed the
    // session, or the bus went.
    bool CheckEnded() {
        const bool bus = portal.Process();
        return !eis.Dispatch() || portal.session_closed || !bus;
    }
    void Press(const Held& h) {
        for (uint32_t m : h.stroke.mods) eis.Key(m, true);
        eis.Key(h.stroke.code, true);
        TraceLine("gnome key %u down", h.stroke.code);
    }
    void Release(const Held& h) {
        eis.Key(h.stroke.code, false);
        for (auto it = h.stroke.mods.rbegin(); it != h.stroke.mods.rend(); ++it) eis.Key(*it, false);
        TraceLine("gnome key %u up", h.stroke.code);
    }
};

GnomeKeys::GnomeKeys() : s_(std::make_unique<State>()) {}

GnomeKeys::~GnomeKeys() {
    ReleaseAll();
    s_->portal.Close();
}

GnomeKeys::Outcome GnomeKeys::Connect() {
    State& s = *s_;
    PortalResult r = s.portal.Connect();
    if (!r.ok)
        return s.Fail("no session bus answers (" + r.error +
                      "), so the pad cannot ask GNOME to type into other windows; it types nothing");
    // The first call of all on this connection, or the portal refuses it.  Without it the
    // consent is kept for every unregistered program alike; the pad goes on.
    r = s.portal.Register(kAppId);
    s.registered = r.ok;
    if (!r.ok) TraceLine("gnome register failed: %s", r.error.c_str());
    uint32_t types = 0;
    r = s.portal.Probe(&s.version, &types);
    if (!r.ok || (types & kKeyboard) == 0)
        return s.Fail(
            "this GNOME session offers no remote desktop portal with a keyboard, so the pad cannot type "
            "into other windows; it types nothing (install xdg-desktop-portal-gnome, log in again, then "
            "start the pad again)");
    if (s.version < 2) {
        // Version 1 (GNOME 43) has only keysym calls, which drop a character that the
        // layout lacks without an error, and the first keys of a session as well.
        Say("GNOME's remote desktop portal here is version " + std::to_string(s.version) +
            ", which hands out no libei keyboard, and its other way of typing drops characters without a word; so "
            "the pad cannot type into native applications on this GNOME, and carries on through XWayland: it "
            "reaches X11 applications only");
        return Outcome::NoLibei;
    }
    const std::string dir = StateDirectory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    const std::string token_path = dir.empty() ? "" : dir + "/remote-desktop-token";
    HandshakeLock lock(dir);
    TokenRead token;
    if (!token_path.empty()) token = ReadToken(token_path);
    if (token.state == TokenState::Corrupt)
        Say(token_path +
            " holds no restore token (it should be one line, a UUID): GNOME asks for consent again, "
            "and the file is replaced by the new token");
    if (token.state == TokenState::Unreadable)
        Say(token_path + " cannot be read (" + token.detail +
            "): GNOME asks for consent again, and the pad tries to replace the file");
    r = s.portal.CreateSession();
    if (!r.ok)
        return s.Fail("GNOME's remote desktop portal did not make a session (" + r.error + "); the pad types nothing");
    r = s.portal.SelectDevices(kKeyboard, kPersistUntilRevoked, token.token);
    if (!r.ok)
        return s.Fail("GNOME's remote desktop portal refused the keyboard (" + r.error + "); the pad types nothing");
    if (token.token.empty())
        Say("GNOME now asks whether Keyflick may type into other windows (\"Remote Desktop\"): switch on \"Allow "
            "Remote Interaction\" and choose \"Share\". Keyflick asks only once; its window shows once GNOME has "
            "the answer.");
    r = s.portal.Start(kConsentWaitSeconds);
    if (!r.ok && r.response == 1)
        return s.Fail(
            "GNOME did not allow Keyflick to type into other windows (the remote desktop dialog was "
            "cancelled), so the buttons type nothing; start the pad again to be asked again");
    if (!r.ok)
        return s.Fail("GNOME's remote desktop portal did not start the session (" + r.error +
                      "); the pad types nothing");
    if ((s.portal.devices & kKeyboard) == 0)
        return s.Fail("GNOME started the remote desktop session without a keyboard; the pad types nothing");
    s.restored = !token.token.empty() && s.portal.restore_token == token.token;
    if (!s.portal.restore_token.empty() && s.portal.restore_token != token.token && !token_path.empty()) {
        std::string error;
        if (!WriteToken(token_path, s.portal.restore_token, &error))
            Say("the consent could not be kept (" + error + "): GNOME will ask again at the next start");
    }
    int fd = -1;
    r = s.portal.ConnectToEis(&fd);
    if (!r.ok) return s.Fail("GNOME's remote desktop portal gave no keyboard (" + r.error + "); the pad types nothing");
    std::string error;
    if (!s.eis.Setup(fd, &error) || !s.eis.WaitReady(kReadyMs, &error))
        return s.Fail("GNOME's keyboard for the pad did not come (" + error + "); the pad types nothing");
    s.ctrl = s.eis.ModifierKey(XKB_KEY_Control_L);
    s.alt = s.eis.ModifierKey(XKB_KEY_Alt_L);
    s.shift = s.eis.ModifierKey(XKB_KEY_Shift_L);
    s.usable = true;
    return Outcome::Ready;
}

std::string GnomeKeys::Describe() const {
    const State& s = *s_;
    std::string line = "display gnome window x11-dock keys remote-desktop-portal-v" + std::to_string(s.version);
    line += s.usable ? " eis" : " unusable";
    line += s.restored ? " consent restored" : " consent asked";
    line += s.registered ? " app-id keyflick" : " app-id none";
    line += " layouts " + std::to_string(s.eis.Layouts());
    line += " target focused-window";
    return line;
}

const char* GnomeKeys::TargetNote() const {
    return "On GNOME the keys go to the window that has the keyboard focus: click the window to type into, then the "
           "pad's buttons.";
}

bool GnomeKeys::Post(const CodePage& page, uint32_t mp1, uint32_t mp2) {
    State& s = *s_;
    const CharMessage msg(mp1, mp2);
    if (!msg.NamesKey() || s.stopped) return false;
    if (s.usable && s.CheckEnded()) s.Ended(kSessionEnded);
    if (s.usable && !s.eis.Ready()) {  // a layout change brings a new keyboard
        std::string error;
        if (!s.eis.WaitReady(kReadyMs, &error))
            s.Ended("GNOME's keyboard for the pad went away (" + error +
                    "), so the pad typed nothing; start the pad "
                    "again to go on");
        s.ctrl = s.eis.ModifierKey(XKB_KEY_Control_L);
        s.alt = s.eis.ModifierKey(XKB_KEY_Alt_L);
        s.shift = s.eis.ModifierKey(XKB_KEY_Shift_L);
    }
    if (!s.usable) {
        if (!s.told_why_not) Say("the pad typed nothing: " + s.why_not);
        s.told_why_not = true;
        s.stopped = true;
        return false;
    }
    const uint8_t character = msg.CharByte();
    if (msg.Has(KC_KEYUP)) {
        // The release goes to the very key that the press pressed: the key-up of a string
        // character names the character in its low byte, without KC_CHAR; that of a key,
        // the key again.
        auto release = [&s](std::vector<State::Held>::iterator it) {
            const State::Held h = *it;
            s.held.erase(it);
            s.Release(h);
            return true;
        };
        for (auto it = s.held.end(); it != s.held.begin();)
            if (--it; it->from_char && character != 0 && it->character == character) return release(it);
        for (auto it = s.held.end(); it != s.held.begin();)
            if (--it; !it->from_char) return release(it);
        return false;
    }
    State::Held h{};
    bool ctrl = msg.Has(KC_CTRL);
    bool shift = false;
    bool found = false;
    if (msg.Has(KC_CHAR)) {
        const CharacterKey ck = KeysymOfCharacter(page, character);
        if (ck.keysym != 0) {
            bool ambiguous = false;
            if (!s.eis.Find(ck.keysym, &h.stroke, &ambiguous)) {
                Say("cannot type " + Quoted(page, character) + " here: " +
                    (ambiguous ? "the desktop has more than one keyboard layout, GNOME does not tell which one is in "
                                 "use, and they do not have it on the same key"
                               : "GNOME's keyboard layout has no key for it") +
                    "; the pad stopped there (the keys before it were typed)");
                s.stopped = true;
                return false;
            }
            h.from_char = true;
            h.character = character;
            ctrl = ctrl || ck.ctrl;
            found = true;
        }
    }
    if (!found && msg.Has(KC_VIRTUALKEY)) {
        const uint32_t keysym = KeysymOfVirtualKey(msg.vk);
        bool ambiguous = false;
        found = keysym != 0 && s.eis.Find(keysym, &h.stroke, &ambiguous);
        shift = msg.Has(KC_SHIFT);
    }
    if (!found && msg.Has(KC_SCANCODE) && msg.scan >= 1 && msg.scan <= kLastScanKey) {
        h.stroke.code = msg.scan;
        h.stroke.mods.clear();
        shift = msg.Has(KC_SHIFT);
        found = true;
    }
    if (!found) return false;
    std::vector<uint32_t> mods;
    if (ctrl && s.ctrl != 0) mods.push_back(s.ctrl);
    if (msg.Has(KC_ALT) && s.alt != 0) mods.push_back(s.alt);
    if (shift && s.shift != 0) mods.push_back(s.shift);
    mods.insert(mods.end(), h.stroke.mods.begin(), h.stroke.mods.end());
    h.stroke.mods = mods;
    s.eis.Settle();
    s.Press(h);
    s.held.push_back(h);
    return true;
}

size_t GnomeKeys::WatchFds(int* fds, size_t max) const {
    const State& s = *s_;
    if (!s.usable) return 0;
    size_t n = 0;
    if (n < max && s.eis.Fd() >= 0) fds[n++] = s.eis.Fd();
    if (n < max && s.portal.BusFd() >= 0) fds[n++] = s.portal.BusFd();
    return n;
}

bool GnomeKeys::Watch(std::string* line) {
    State& s = *s_;
    if (!s.usable || !s.CheckEnded()) return false;
    s.Ended(kSessionEnded);
    s.told_why_not = true;  // told now, by the display
    *line = kSessionEnded;
    return true;
}

void GnomeKeys::ReleaseAll() {
    State& s = *s_;
    while (!s.held.empty()) {
        const State::Held h = s.held.back();
        s.held.pop_back();
        s.Release(h);
    }
    if (s.usable) s.eis.Sync(200);  // the server has every key before the pause or the next press
}

void GnomeKeys::EndPress() {
    ReleaseAll();
    s_->stopped = false;
}

}  // namespace kf::gnome
