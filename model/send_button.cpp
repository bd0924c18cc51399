// send_button.cpp - what a press of one of the pad's buttons posts to the target.
//
// A key button posts its stored pair.  A string button posts a key-down and a key-up
// for each counted character of its string-table entry, sleeping `pause` ms after
// each, then the stored pair of its follow-up record.  Everything is posted, never
// sent: the target takes the messages from its queue in its own time.
#include <cstring>
#include <iterator>

#include "model/pad_model.h"
#include "model/show_msg.h"
#include "platform/dos.h"

namespace kf {
namespace {

// The working key pair: the two messages built for the character being sent.
ULONG mp1d, mp2d, mp1u, mp2u;

void PostChar(ULONG mp1, ULONG mp2) { WinPostMsg(hwndTarget, WM_CHAR, MPFROMLONG(mp1), MPFROMLONG(mp2)); }

void PostRecord(const BUTTONDEF& r) {
    PostChar(r.mp1d, r.mp2d);
    PostChar(r.mp1u, r.mp2u);
}

bool IsUnshifted(UCHAR c) { return std::strchr(lowcase, c) != nullptr; }

// Builds the working pair for character c with scan code s.  The key-down carries the
// bare character, the key-up the character with its scan code; neither has a virtual key.
void BuildCharPair(UCHAR c, UCHAR s) {
    USHORT down = IsUnshifted(c) ? (KC_TOGGLE | KC_SCANCODE | KC_CHAR) : (KC_SHIFT | KC_SCANCODE | KC_CHAR);
    USHORT up = IsUnshifted(c) ? (KC_TOGGLE | KC_LONEKEY | KC_KEYUP | KC_SCANCODE) : (KC_KEYUP | KC_SCANCODE);
    ULONG scan = static_cast<ULONG>(s) << 24;
    mp1d = down | (1u << 16) | scan;
    mp2d = c;
    mp1u = up | (1u << 16) | scan;
    mp2u = c | (static_cast<ULONG>(s) << 8);
}

// Sends the counted characters of entry n, never reading past the entry's 80 bytes.
void SendChars(HWND client, SHORT n, SHORT count) {
    const STRINGDEF& entry = strtable[n];
    for (SHORT k = 0; k < count; ++k) {
        BuildCharPair(static_cast<UCHAR>(entry.chars[k]), entry.scans[k]);
        PostChar(mp1d, mp2d);
        PostChar(mp1u, mp2u);
        if (k + 1 >= static_cast<SHORT>(std::size(entry.chars))) {
            ShowMsg(client, "Run-time Error: STRING length too long.");
            return;
        }
        if (pause != 0) DosSleep(static_cast<ULONG>(static_cast<LONG>(pause)));
    }
}

}  // namespace

void SendButton(HWND client, SHORT n) {
    if (n < 1 || n > kMaxButton) return;  // only push buttons 1..127 exist
    const BUTTONDEF& r = btable[n];
    if (r.mp1d != kStringMark) {
        PostRecord(r);
        return;
    }
    SendChars(client, n, static_cast<SHORT>(r.mp1u & 0xFFFFu));
    // The follow-up number is stored unchecked by the profile, so a number that names
    // no record posts nothing.
    SHORT f = static_cast<SHORT>(r.mp2u & 0xFFFFu);
    if (f >= 0 && f <= kMaxButton) PostRecord(btable[f]);
}

void FocusTarget() {
    if (focusflag != 0) WinSetFocus(HWND_DESKTOP, hwndTarget);
}

}  // namespace kf
