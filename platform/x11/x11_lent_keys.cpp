/*
 * Carries the record of lent keycodes between the root window's property and Lender structs.
 * ReadLentMark splits the text into lines and hands each to ParseLender; the caller changes the
 * result and passes it to WriteLentMark, which replaces the whole property. Nothing here grabs the
 * server, so the caller must hold the grab from the read to the write, or another pad's change in
 * between is lost. A pad describes itself through OwnMark::Line, and LenderAlive tests a line by
 * comparing its token with the one on its owner window.
 */
#include "platform/x11/x11_lent_keys.h"

#include "platform/x11/x11_errors.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <sstream>

namespace kf::x11 {

namespace {

const char kMarkName[] = "_KEYFLICK_LENT_KEYCODES";
const char kOwnerName[] = "_KEYFLICK_LENT_OWNER";

// The property is read whole; a line is some 40 bytes a key, 32 keys at most a pad.
constexpr long kMarkMaxLongs = 64 * 1024;

// Atoms of the server, asked once for each connection; None, when only_if_exists, for
// one that no client has made yet (and then asked again next time).
Atom AtomNamed(::Display* dpy, const char* name, bool only_if_exists = false) {
    struct Known {
        ::Display* dpy;
        const char* name;
        Atom atom;
    };
    static Known known[4] = {};
    static size_t next = 0;
    // Names are compared by address, which suffices because the callers pass kMarkName or
    // kOwnerName itself.
    for (const Known& k : known)
        if (k.dpy == dpy && k.name == name) return k.atom;
    const Atom atom = XInternAtom(dpy, name, only_if_exists ? True : False);
    // None is not stored, or a mark made later by another pad would stay unseen. The four slots
    // hold both names for two connections; a fifth entry replaces the oldest, which is then merely
    // asked for again.
    if (atom != None) known[next++ % std::size(known)] = {dpy, name, atom};
    return atom;
}

// A host name as one word of the line.
std::string HostWord() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == 0) return "?";
    std::string word;
    for (const char* p = name; *p; ++p) {
        const char c = *p;
        // A space would split the line in ParseLender and a newline would split the mark, so
        // anything outside this set becomes '?': "my box" is written as my?box.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        word += plain ? c : '?';
    }
    return word;
}

bool ParseUnsigned(const std::string& text, int base, unsigned long long max, unsigned long long* value) {
    // strtoull accepts a sign, turning "-1" into a huge value, and skips a leading space; both are
    // refused before it sees them.
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, base);
    if (errno != 0 || end == text.c_str() || *end != 0 || v > max) return false;
    *value = v;
    return true;
}

// Keeps empty parts: "0..1" gives three and an empty text gives one, so the callers' tests of the
// count stay exact and an empty field fails later in ParseUnsigned.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// keycode:keysym:t0.t1.t2.t3:group_info:width
bool ParseKey(const std::string& word, LentKey* key) {
    const std::vector<std::string> f = Split(word, ':');
    if (f.size() != 5) return false;
    unsigned long long v = 0;
    if (!ParseUnsigned(f[0], 10, 255, &v) || v < 8) return false;
    key->keycode = static_cast<KeyCode>(v);
    // Base 0 follows the 0x that FormatLender writes. NoSymbol is refused because a lent key has a
    // keysym on it.
    if (!ParseUnsigned(f[1], 0, 0x1FFFFFFF, &v) || v == NoSymbol) return false;
    key->keysym = static_cast<KeySym>(v);
    const std::vector<std::string> types = Split(f[2], '.');
    if (types.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        if (!ParseUnsigned(types[i], 10, 255, &v)) return false;
        key->before.types[i] = static_cast<uint8_t>(v);
    }
    if (!ParseUnsigned(f[3], 10, 255, &v)) return false;
    key->before.group_info = static_cast<uint8_t>(v);
    if (!ParseUnsigned(f[4], 10, 255, &v)) return false;
    key->before.width = static_cast<uint8_t>(v);
    return true;
}

}  // namespace

std::string FormatLender(const Lender& lender) {
    std::ostringstream line;
    line << "pid=" << lender.pid << " host=" << lender.host << " owner=0x" << std::hex << lender.owner << std::dec
         << " token=" << lender.token << " keys=";
    bool first = true;
    for (const LentKey& k : lender.keys) {
        if (!first) line << ' ';
        first = false;
        const KeyShape& s = k.before;
        // KeyCode and uint8_t are character types to a stream: without the casts keycode 65 would
        // come out as the letter A. std::dec follows the hex number because the base sticks to the
        // stream.
        line << static_cast<int>(k.keycode) << ":0x" << std::hex << k.keysym << std::dec << ':'
             << static_cast<int>(s.types[0]) << '.' << static_cast<int>(s.types[1]) << '.'
             << static_cast<int>(s.types[2]) << '.' << static_cast<int>(s.types[3]) << ':'
             << static_cast<int>(s.group_info) << ':' << static_cast<int>(s.width);
    }
    return line.str();
}

bool ParseLender(const std::string& line, Lender* lender) {
    // The keys come last, each a word of their own after "keys=".
    const std::vector<std::string> words = Split(line, ' ');
    if (words.size() < 5) return false;
    // "name=value": the value, or false for a word of another name.
    auto field = [&](size_t i, const char* name, std::string* text) {
        const size_t n = std::strlen(name);
        if (words[i].compare(0, n, name) != 0) return false;
        *text = words[i].substr(n);
        return true;
    };
    // Filled apart and moved out only at the end, so a line that fails halfway leaves *lender
    // untouched.
    Lender l;
    unsigned long long v = 0;
    std::string text;
    if (!field(0, "pid=", &text) || !ParseUnsigned(text, 10, 0x7FFFFFFF, &v)) return false;
    l.pid = static_cast<long>(v);
    if (!field(1, "host=", &l.host) || l.host.empty()) return false;
    if (!field(2, "owner=", &text) || text.compare(0, 2, "0x") != 0 ||
        !ParseUnsigned(text.substr(2), 16, 0x1FFFFFFF, &v) || v == 0)
        return false;
    l.owner = static_cast<::Window>(v);
    if (!field(3, "token=", &l.token) || l.token.empty()) return false;
    if (!field(4, "keys=", &text)) return false;
    // The first key shares its word with "keys="; the others start at the sixth word.
    std::vector<std::string> keys{text};
    keys.insert(keys.end(), words.begin() + 5, words.end());
    for (const std::string& word : keys) {
        if (word.empty() && keys.size() == 1) break;  // a line of no keys
        LentKey key;
        // One bad key rejects the whole line, which ReadLentMark then keeps word for word in
        // other_lines.
        if (!ParseKey(word, &key)) return false;
        l.keys.push_back(key);
    }
    *lender = std::move(l);
    return true;
}

LentMark ReadLentMark(::Display* dpy) {
    LentMark mark;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom name = AtomNamed(dpy, kMarkName, true);
    if (name == None) return mark;  // never marked on this server
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), name, 0, kMarkMaxLongs, False, XA_STRING, &type, &format,
                           &count, &after, &data) != Success)
        return mark;
    // after counts the bytes beyond the 256 KiB asked for. For a property of another type X
    // returns no data and puts the full length there, so such a property, unless empty, is not
    // overwritten either.
    mark.whole = after == 0;
    if (data && type == XA_STRING && format == 8) {
        const std::string text(reinterpret_cast<const char*>(data), count);
        for (const std::string& line : Split(text, '\n')) {
            if (line.empty()) continue;
            Lender lender;
            if (ParseLender(line, &lender)) {
                mark.lenders.push_back(std::move(lender));
            } else {
                mark.other_lines.push_back(line);
            }
        }
    }
    if (data) XFree(data);
    return mark;
}

void WriteLentMark(::Display* dpy, const LentMark& mark) {
    if (!mark.whole) return;  // what was not read would be lost
    std::string text;
    // A lender with no keys left loses its line here, so emptying its keys is enough to remove it.
    for (const Lender& lender : mark.lenders)
        if (!lender.keys.empty()) text += FormatLender(lender) + '\n';
    for (const std::string& line : mark.other_lines) text += line + '\n';
    const Atom name = AtomNamed(dpy, kMarkName);
    if (text.empty()) {
        XDeleteProperty(dpy, DefaultRootWindow(dpy), name);
        return;
    }
    XChangeProperty(dpy, DefaultRootWindow(dpy), name, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

bool LenderAlive(::Display* dpy, const Lender& lender) {
    // The owner may be gone, and reading a property of a destroyed window raises BadWindow, which
    // would end the program under Xlib's default handler.
    ErrorTrap trap(dpy);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(dpy, lender.owner, AtomNamed(dpy, kOwnerName), 0, 64, False, XA_STRING, &type,
                                          &format, &count, &after, &data);
    bool alive = false;
    if (status == Success && data && type == XA_STRING && format == 8)
        alive = std::string(reinterpret_cast<const char*>(data), count) == lender.token;
    if (data) XFree(data);
    return alive && !trap.Caught();
}

OwnMark::~OwnMark() {
    // The token goes with the window, so a line of ours still in the mark would from now on count
    // as an ended pad's. The connection must still be open here.
    if (owner_ != None) XDestroyWindow(dpy_, owner_);
}

Lender OwnMark::Line(const std::vector<LentKey>& keys) {
    if (owner_ == None) {
        std::random_device random;
        char token[33];
        std::snprintf(token, sizeof token, "%08x%08x%08x%08x", random(), random(), random(), random());
        token_ = token;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;  // never managed, never mapped anyway
        owner_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                               CWOverrideRedirect, &attributes);
        // The token is set before the line is returned. The server handles one connection's
        // requests in order, so a line written afterwards over dpy_ never appears before its
        // token.
        XChangeProperty(dpy_, owner_, AtomNamed(dpy_, kOwnerName), XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(token_.data()), static_cast<int>(token_.size()));
    }
    return Lender{static_cast<long>(getpid()), HostWord(), owner_, token_, keys};
}

}  // namespace kf::x11
