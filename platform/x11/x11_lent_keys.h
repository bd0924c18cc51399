// x11_lent_keys.h - the mark that tells every client which keycodes a pad has borrowed.
//
// The root window's property _KEYFLICK_LENT_KEYCODES (STRING) holds one line for each
// pad that has keycodes borrowed:
//
//   pid=1234 host=box owner=0x1a00003 token=5f1c...e2 keys=248:0x10000e9:0.0.0.0:0:0 ...
//
// Each key is keycode:keysym lent for it:the key types of its four groups:its group
// info:its width, the last three as they were before the pad changed it (a spare
// keycode carries NoSymbol on every level it has), so that whoever gives it back can
// write it back exactly.  owner is a window of the pad's own connection, never mapped,
// whose property _KEYFLICK_LENT_OWNER holds the same token: the server destroys it when
// the pad's connection closes, however the pad ended, and the token tells it from a
// window of a later client that got the same id.  A line whose owner is gone belongs
// to a pad that could not give its keycodes back (killed outright): the next pad gives
// them back.  pid and host are for people (and the debug log) only.
//
// Every reading and writing of the property happens with the server grabbed, together
// with the keymap change that it describes.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kf::x11 {

// How a key stood before it was lent: enough to write it back exactly.
struct KeyShape {
    uint8_t types[4] = {};   // the key type of each group
    uint8_t group_info = 0;  // the number of groups and what a group out of range does
    uint8_t width = 0;       // levels per group
    bool operator==(const KeyShape&) const = default;
};

struct LentKey {
    KeyCode keycode = 0;
    KeySym keysym = NoSymbol;  // what the pad put on it
    KeyShape before;
    bool operator==(const LentKey&) const = default;
};

// One pad's line.
struct Lender {
    long pid = 0;
    std::string host;
    ::Window owner = None;
    std::string token;
    std::vector<LentKey> keys;
};

// The text of a line, without its newline.
std::string FormatLender(const Lender& lender);
// Reads one line; false for text of any other shape (another program's, a damaged
// one), which is then left as it stands.
bool ParseLender(const std::string& line, Lender* lender);

// Everything the property holds now: the lines read, and those of no known shape.
struct LentMark {
    std::vector<Lender> lenders;
    std::vector<std::string> other_lines;
    bool whole = true;  // false for a property too long to read whole: it is never written then
};
LentMark ReadLentMark(::Display* dpy);
// Writes it back (deletes the property when it holds nothing); not one read in part.
void WriteLentMark(::Display* dpy, const LentMark& mark);

// Whether the pad of the line still runs: its owner window is there with its token.
bool LenderAlive(::Display* dpy, const Lender& lender);

// This pad's own identity in the mark: the owner window, made at the first call of
// Line() and destroyed with this object.
class OwnMark {
public:
    explicit OwnMark(::Display* dpy) : dpy_(dpy) {}
    ~OwnMark();
    OwnMark(const OwnMark&) = delete;
    OwnMark& operator=(const OwnMark&) = delete;
    // The line for these keys (the owner made if need be).
    Lender Line(const std::vector<LentKey>& keys);
    bool IsOwn(const Lender& lender) const {
        return owner_ != None && lender.owner == owner_ && lender.token == token_;
    }

private:
    ::Display* dpy_;
    ::Window owner_ = None;
    std::string token_;
};

}  // namespace kf::x11
