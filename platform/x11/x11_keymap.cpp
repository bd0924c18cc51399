#include "platform/x11/x11_keymap.h"

#include "platform/pm.h"
#include "platform/shared/code_page.h"
#include "platform/shared/end_signals.h"
#include "platform/x11/x11_debug.h"
#include "platform/x11/x11_errors.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>

namespace kf::x11 {

namespace {

struct ScanKeyName {
    uint8_t scan;      // scan code set 1, make code
    const char* name;  // XKB key name of that key on a PC keyboard
};

const ScanKeyName scan_key_names[] = {
    // scan  XKB name
    {0x01, "ESC"},  {0x02, "AE01"}, {0x03, "AE02"}, {0x04, "AE03"}, {0x05, "AE04"}, {0x06, "AE05"}, {0x07, "AE06"},
    {0x08, "AE07"}, {0x09, "AE08"}, {0x0A, "AE09"}, {0x0B, "AE10"}, {0x0C, "AE11"}, {0x0D, "AE12"}, {0x0E, "BKSP"},
    {0x0F, "TAB"},  {0x10, "AD01"}, {0x11, "AD02"}, {0x12, "AD03"}, {0x13, "AD04"}, {0x14, "AD05"}, {0x15, "AD06"},
    {0x16, "AD07"}, {0x17, "AD08"}, {0x18, "AD09"}, {0x19, "AD10"}, {0x1A, "AD11"}, {0x1B, "AD12"}, {0x1C, "RTRN"},
    {0x1D, "LCTL"}, {0x1E, "AC01"}, {0x1F, "AC02"}, {0x20, "AC03"}, {0x21, "AC04"}, {0x22, "AC05"}, {0x23, "AC06"},
    {0x24, "AC07"}, {0x25, "AC08"}, {0x26, "AC09"}, {0x27, "AC10"}, {0x28, "AC11"}, {0x29, "TLDE"}, {0x2A, "LFSH"},
    {0x2B, "BKSL"}, {0x2C, "AB01"}, {0x2D, "AB02"}, {0x2E, "AB03"}, {0x2F, "AB04"}, {0x30, "AB05"}, {0x31, "AB06"},
    {0x32, "AB07"}, {0x33, "AB08"}, {0x34, "AB09"}, {0x35, "AB10"}, {0x36, "RTSH"}, {0x37, "KPMU"}, {0x38, "LALT"},
    {0x39, "SPCE"}, {0x3A, "CAPS"}, {0x3B, "FK01"}, {0x3C, "FK02"}, {0x3D, "FK03"}, {0x3E, "FK04"}, {0x3F, "FK05"},
    {0x40, "FK06"}, {0x41, "FK07"}, {0x42, "FK08"}, {0x43, "FK09"}, {0x44, "FK10"}, {0x45, "NMLK"}, {0x46, "SCLK"},
    {0x47, "KP7"},  {0x48, "KP8"},  {0x49, "KP9"},  {0x4A, "KPSU"}, {0x4B, "KP4"},  {0x4C, "KP5"},  {0x4D, "KP6"},
    {0x4E, "KPAD"}, {0x4F, "KP1"},  {0x50, "KP2"},  {0x51, "KP3"},  {0x52, "KP0"},  {0x53, "KPDL"}, {0x56, "LSGT"},
    {0x57, "FK11"}, {0x58, "FK12"},
};

// The spare keycodes borrowed at most; more would only make a longer MappingNotify
// storm without making reuse any rarer in practice.
constexpr size_t kMaxSpare = 32;

// How long a borrowed keycode stays as it is at the end after its last use: the
// target may still be reading the events that used it.
constexpr auto kRestoreGrace = std::chrono::milliseconds(150);

// The keycode that the server's XKB names (or one of its aliases) call name; 0 if none.
KeyCode KeycodeNamed(XkbDescPtr xkb, const char* name) {
    auto same = [](const char* a, const char* b) { return std::strncmp(a, b, XkbKeyNameLength) == 0; };
    for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc)
        if (same(xkb->names->keys[kc].name, name)) return static_cast<KeyCode>(kc);
    for (int i = 0; i < xkb->names->num_key_aliases; ++i) {
        const XkbKeyAliasRec& alias = xkb->names->key_aliases[i];
        if (!same(alias.alias, name)) continue;
        for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc)
            if (same(xkb->names->keys[kc].name, alias.real)) return static_cast<KeyCode>(kc);
    }
    return 0;
}

}  // namespace

const char* XkbNameOfScanCode(uint8_t scan) {
    for (const ScanKeyName& key : scan_key_names)
        if (key.scan == scan) return key.name;
    return nullptr;
}

Keymap::Keymap(::Display* dpy) : dpy_(dpy), mark_(dpy) {
    InstallErrorHandlers();  // the owners of the mark's lines are asked for, and may be gone
    Reload();
}

Keymap::~Keymap() {
    if (borrowed_.empty() && !in_mark_) return;
    // An end signal cuts it short: the pad is ending.
    if (!at_once_) PauseUntil(last_borrowed_use_ + kRestoreGrace);
    GiveBack();
}

namespace {

// The shape of a key in the map fetched.
KeyShape ShapeOf(XkbDescPtr xkb, KeyCode keycode) {
    const XkbSymMapRec& map = xkb->map->key_sym_map[keycode];
    KeyShape shape;
    std::copy(std::begin(map.kt_index), std::end(map.kt_index), shape.types);
    shape.group_info = map.group_info;
    shape.width = map.width;
    return shape;
}

// How a borrowed keycode stands: one group of two levels, both the keysym (with one
// level alone, a core client would read a letter as the pair of its small and capital
// forms, and an unshifted É would arrive as é); the other groups' types as they were.
KeyShape LentShape(const KeyShape& before) {
    KeyShape shape = before;
    shape.types[0] = XkbTwoLevelIndex;
    shape.group_info = static_cast<uint8_t>(XkbSetNumGroups(before.group_info, 1));
    shape.width = 2;
    return shape;
}

// Whether the key carries nothing at all (a spare keycode).
bool IsSpare(XkbDescPtr xkb, KeyCode keycode) {
    const int n = XkbKeyNumSyms(xkb, keycode);
    const KeySym* syms = XkbKeySymsPtr(xkb, keycode);
    return std::all_of(syms, syms + n, [](KeySym ks) { return ks == NoSymbol; });
}

// Whether the key stands as the pad lends one, with this keysym.
bool CarriesLent(XkbDescPtr xkb, KeyCode keycode, KeySym keysym) {
    const XkbSymMapRec& map = xkb->map->key_sym_map[keycode];
    if (XkbNumGroups(map.group_info) != 1 || map.width != 2 || map.kt_index[0] != XkbTwoLevelIndex) return false;
    const KeySym* syms = XkbKeySymsPtr(xkb, keycode);
    return syms[0] == keysym && syms[1] == keysym;
}

// Whether a shape read from the mark (another pad's, perhaps damaged) can stand in
// this keymap.
bool Fits(XkbDescPtr xkb, const KeyShape& shape) {
    for (uint8_t type : shape.types)
        if (type >= xkb->map->num_types) return false;
    return XkbNumGroups(shape.group_info) <= XkbNumKbdGroups && shape.width <= XkbMaxShiftLevel;
}

// Puts the shape on the key, every level keysym.  The key's own entries in the map,
// written directly: libX11's XkbChangeTypesOfKey cannot take a key to no group at all
// with every version (1.8.12 refuses it with BadMatch, and 1.8.4 leaves its width
// behind).
bool WriteKey(XkbDescPtr xkb, KeyCode keycode, const KeyShape& shape, KeySym keysym) {
    const int n = XkbNumGroups(shape.group_info) * shape.width;
    KeySym* syms = XkbResizeKeySyms(xkb, keycode, n);
    if (syms == nullptr && n > 0) return false;
    XkbSymMapRec& map = xkb->map->key_sym_map[keycode];
    std::copy(std::begin(shape.types), std::end(shape.types), map.kt_index);
    map.group_info = shape.group_info;
    map.width = shape.width;
    std::fill(syms, syms + n, keysym);
    return true;
}

// Whether the key now stands as written.
bool Stands(XkbDescPtr xkb, KeyCode keycode, const KeyShape& shape, KeySym keysym) {
    if (!(ShapeOf(xkb, keycode) == shape)) return false;
    const int n = XkbKeyNumSyms(xkb, keycode);
    const KeySym* syms = XkbKeySymsPtr(xkb, keycode);
    return std::all_of(syms, syms + n, [&](KeySym ks) { return ks == keysym; });
}

std::string KeycodeList(const std::vector<KeyCode>& keycodes) {
    std::string text;
    for (KeyCode kc : keycodes) {
        if (!text.empty()) text += ' ';
        text += std::to_string(kc);
    }
    return text;
}

}  // namespace

// A keycode and what it is to carry, claimed only if it still carries what we saw.
struct Keymap::Claim {
    KeyCode keycode;
    KeySym was;       // NoSymbol for a spare keycode
    KeySym now;       // NoSymbol: given back
    KeyShape before;  // how it stood before the pad borrowed it (found here for a spare one)
    bool ok = false;
    const Lender* ended = nullptr;  // given back for a pad that has ended
};

struct Keymap::Outcome {
    bool read = false;               // the keymap could be read
    std::vector<LentKey> own;        // what this pad has borrowed after the change
    std::vector<KeyCode> refused;    // given back in the request, but still changed
    bool borrowing_refused = false;  // the server did not take a keycode that the request lent
    size_t held_by_others = 0;       // keycodes that running pads hold (known when asked)
    size_t given_for_ended = 0;      // keycodes given back for pads that have ended
};

// Every change in one request, with the server grabbed from reading to writing, the
// root window's mark rewritten with it: a keycode that another client (another pad)
// has taken since we read the keymap keeps what it has.  One request makes one
// notification for every client (each of them, the window manager too, reads the
// keymap again for it).  XKB's own request, so that the keys between the changed ones
// (and the key types) are written back exactly as they are; read back after, so that
// a change that the server did not take is known.  With give_back_ended, the mark's
// lines of pads that have ended are given back too (and the keycodes that running pads
// hold counted).
Keymap::Outcome Keymap::Change(std::vector<Claim>* claims, bool give_back_ended) {
    Outcome out;
    XGrabServer(dpy_);
    XkbDescPtr xkb = XkbGetMap(dpy_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    LentMark mark = ReadLentMark(dpy_);
    const LentMark as_read = mark;
    std::vector<Lender> ended;  // lines of pads that have ended
    if (xkb) {
        out.read = true;
        auto in_range = [&](KeyCode kc) { return kc >= xkb->min_key_code && kc <= xkb->max_key_code; };
        if (give_back_ended) {
            ended = TakeEndedLines(&mark, &out.held_by_others);
            for (const Lender& lender : ended)
                for (const LentKey& k : lender.keys)
                    claims->push_back({k.keycode, k.keysym, NoSymbol, k.before, false, &lender});
        }
        int lo = 256, hi = -1;
        for (Claim& c : *claims) {
            if (!in_range(c.keycode) ||
                std::any_of(claims->data(), &c, [&](const Claim& d) { return d.ok && d.keycode == c.keycode; }))
                continue;
            if (c.was == NoSymbol) {
                if (!IsSpare(xkb, c.keycode)) continue;
                c.before = ShapeOf(xkb, c.keycode);
            } else if (!CarriesLent(xkb, c.keycode, c.was)) {
                continue;  // another client's now
            }
            if (c.now == NoSymbol && !Fits(xkb, c.before)) c.before = KeyShape{};
            const KeyShape shape = c.now == NoSymbol ? c.before : LentShape(c.before);
            c.ok = WriteKey(xkb, c.keycode, shape, c.now);
            if (!c.ok) continue;
            lo = std::min(lo, static_cast<int>(c.keycode));
            hi = std::max(hi, static_cast<int>(c.keycode));
        }
        // What stays ours: the borrowed keycodes that still carry our keysym and that
        // no claim changes.
        for (const Borrowed& b : borrowed_) {
            const bool claimed = std::any_of(claims->begin(), claims->end(),
                                             [&](const Claim& c) { return !c.ended && c.keycode == b.keycode; });
            if (!claimed && in_range(b.keycode) && CarriesLent(xkb, b.keycode, b.keysym))
                out.own.push_back({b.keycode, b.keysym, b.before});
        }
        if (hi >= lo) {
            // Before the change the mark names every keycode that it lends us: a pad
            // killed while the server makes it (before the mark below is written) leaves
            // no keycode lent that the mark does not name, and the next pad gives it
            // back.  A keycode named but not changed is left alone then (it does not
            // carry the keysym named).
            std::vector<LentKey> may_own = out.own;
            for (const Claim& c : *claims)
                if (c.ok && c.now != NoSymbol) may_own.push_back({c.keycode, c.now, c.before});
            if (may_own.size() > out.own.size()) {
                LentMark before_change = as_read;
                std::erase_if(before_change.lenders, [&](const Lender& lender) { return mark_.IsOwn(lender); });
                before_change.lenders.push_back(mark_.Line(may_own));
                WriteLentMark(dpy_, before_change);
            }
            // The key types go along, unchanged: the server checks each key's width
            // against the types' levels, which it reads only from the request (without
            // them, Xwayland refuses every key with BadValue).
            XkbMapChangesRec changes{};
            changes.changed = XkbKeySymsMask | XkbKeyTypesMask;
            changes.first_type = 0;
            changes.num_types = static_cast<unsigned char>(xkb->map->num_types);
            changes.first_key_sym = static_cast<KeyCode>(lo);
            changes.num_key_syms = static_cast<unsigned char>(hi - lo + 1);
            if (own_changes_.size() == 16) own_changes_.erase(own_changes_.begin());
            own_changes_.push_back(NextRequest(dpy_));
            ErrorTrap trap(dpy_);
            XkbChangeMap(dpy_, xkb, &changes);
            const bool failed = trap.Caught();
            // (XkbGetKeySyms into the same map would be cheaper, but its status is
            // BadAlloc with libX11 1.8.4 even when it has read the keys.)
            XkbDescPtr now = failed ? nullptr : XkbGetMap(dpy_, XkbKeySymsMask, XkbUseCoreKbd);
            for (Claim& c : *claims) {
                if (!c.ok) continue;
                const KeyShape shape = c.now == NoSymbol ? c.before : LentShape(c.before);
                if (now && Stands(now, c.keycode, shape, c.now)) continue;
                c.ok = false;
                if (c.now != NoSymbol) out.borrowing_refused = true;
                if (c.now == NoSymbol) {  // still lent: stays in the mark
                    out.refused.push_back(c.keycode);
                    if (!c.ended) out.own.push_back({c.keycode, c.was, c.before});
                }
            }
            if (now) XkbFreeKeyboard(now, 0, True);
        }
        for (const Claim& c : *claims)
            if (c.ok && c.now != NoSymbol) out.own.push_back({c.keycode, c.now, c.before});
        // The ended pads' keycodes that the server kept changed stay in their lines.
        for (Lender& lender : ended) {
            std::erase_if(lender.keys, [&](const LentKey& k) {
                return std::find(out.refused.begin(), out.refused.end(), k.keycode) == out.refused.end();
            });
            if (!lender.keys.empty()) mark.lenders.push_back(lender);
        }
        std::erase_if(mark.lenders, [&](const Lender& lender) { return mark_.IsOwn(lender); });
        if (!out.own.empty()) mark.lenders.push_back(mark_.Line(out.own));
        WriteLentMark(dpy_, mark);
        XkbFreeKeyboard(xkb, 0, True);
    }
    XUngrabServer(dpy_);
    XFlush(dpy_);
    for (const Lender& lender : ended) {
        std::vector<KeyCode> given;
        for (const Claim& c : *claims)
            if (c.ended == &lender && c.ok) given.push_back(c.keycode);
        out.given_for_ended += given.size();
        DebugLine("gave back keycodes [%s] that pad %ld on %s left borrowed (it has ended)", KeycodeList(given).c_str(),
                  lender.pid, lender.host.c_str());
    }
    std::erase_if(*claims, [](const Claim& c) { return c.ended != nullptr; });  // theirs, and `ended` goes now
    SayRefused(out.refused);
    return out;
}

// The lines of the mark whose pads have ended, taken out of it; the keycodes that
// other running pads hold are counted.
std::vector<Lender> Keymap::TakeEndedLines(LentMark* mark, size_t* held_by_others) {
    std::vector<Lender> running, ended;
    for (Lender& lender : mark->lenders) {
        if (mark_.IsOwn(lender) || LenderAlive(dpy_, lender)) {
            if (!mark_.IsOwn(lender)) *held_by_others += lender.keys.size();
            running.push_back(std::move(lender));
        } else {
            ended.push_back(std::move(lender));
        }
    }
    mark->lenders = std::move(running);
    return ended;
}

// Once for each keycode: a restore that the server did not take.
void Keymap::SayRefused(const std::vector<KeyCode>& refused) {
    std::vector<KeyCode> news;
    for (KeyCode kc : refused)
        if (std::find(refusals_said_.begin(), refusals_said_.end(), kc) == refusals_said_.end()) {
            news.push_back(kc);
            refusals_said_.push_back(kc);
        }
    if (!news.empty())
        std::fprintf(stderr,
                     "keyflick: the X server refused to give back keycodes %s, which the pad had borrowed; they keep "
                     "the characters it put on them until the keyboard layout is set again (setxkbmap)\n",
                     KeycodeList(news).c_str());
}

// The borrowed keycodes are what the change left ours; a keycode that keeps its keysym
// keeps the time of its last use.
void Keymap::TakeOutcome(const Outcome& outcome) {
    if (!outcome.read) return;  // nothing was changed, nothing learnt
    const auto now = Clock::now();
    std::vector<Borrowed> next;
    for (const LentKey& k : outcome.own) {
        auto it = std::find_if(borrowed_.begin(), borrowed_.end(),
                               [&](const Borrowed& b) { return b.keycode == k.keycode && b.keysym == k.keysym; });
        next.push_back({k.keycode, k.keysym, k.before, it != borrowed_.end() ? it->last_use : now});
    }
    for (const Borrowed& b : borrowed_) {
        const bool kept = std::any_of(next.begin(), next.end(), [&](const Borrowed& n) {
            return n.keycode == b.keycode && n.keysym == b.keysym;
        });
        if (kept) continue;
        const auto place = places_.find(b.keysym);
        if (place != places_.end() && place->second.keycode == b.keycode) places_.erase(place);
    }
    borrowed_ = std::move(next);
    for (const Borrowed& b : borrowed_) places_[b.keysym] = {b.keycode, false, 0};
    in_mark_ = !outcome.own.empty();
}

void Keymap::GiveBack() {
    if (borrowed_.empty() && !in_mark_) return;
    std::vector<Claim> claims;
    for (const Borrowed& b : borrowed_) claims.push_back({b.keycode, b.keysym, NoSymbol, b.before});
    const auto started = Clock::now();
    const Outcome outcome = Change(&claims, false);  // one that another client has changed since is theirs now
    DebugLine("gave back %zu borrowed keycodes in %.2f ms", claims.size() - outcome.refused.size(),
              std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    TakeOutcome(outcome);
    // A keycode given back is spare again (the highest first, as ReadKeysyms has them).
    for (const Claim& c : claims)
        if (c.ok && std::find(spare_.begin(), spare_.end(), c.keycode) == spare_.end()) spare_.push_back(c.keycode);
    std::sort(spare_.begin(), spare_.end());
    XSync(dpy_, False);
}

void Keymap::GiveBackWhatEndedPadsLeft(::Display* dpy) {
    InstallErrorHandlers();
    if (ReadLentMark(dpy).lenders.empty()) return;  // the common case: one round trip
    Keymap keymap(dpy);
    std::vector<Claim> none;
    keymap.Change(&none, true);
}

void Keymap::Reload() {
    ReadOthersLent();
    ReadKeysyms();
    ReadPlaces();
    ReadKeyNames();
    ReadModifiers();
}

// The keycodes that other pads have borrowed: never typed on, since their pad gives
// them back when it is idle, and a character typed on one just then would arrive as
// nothing.  (The mark is written in the same server grab as the change that a pad's
// notification tells of, so it is up to date here.)
void Keymap::ReadOthersLent() {
    others_lent_.clear();
    for (const Lender& lender : ReadLentMark(dpy_).lenders)
        if (!mark_.IsOwn(lender))
            for (const LentKey& k : lender.keys) others_lent_.push_back(k.keycode);
}

// The spare keycodes (no keysym at all), and which borrowed keycodes are still ours.
void Keymap::ReadKeysyms() {
    int min_code = 0, max_code = 0, per = 0;
    XDisplayKeycodes(dpy_, &min_code, &max_code);
    const int count = max_code - min_code + 1;
    KeySym* syms = XGetKeyboardMapping(dpy_, static_cast<KeyCode>(min_code), count, &per);
    if (!syms) return;
    spare_.clear();
    // A borrowed keycode that still carries our keysym stays ours; one that another
    // client has changed since is no longer ours to restore.
    std::erase_if(borrowed_, [&](const Borrowed& b) { return syms[(b.keycode - min_code) * per] != b.keysym; });
    for (int i = count - 1; i >= 0 && spare_.size() < kMaxSpare; --i) {
        const KeySym* row = syms + i * per;
        if (std::all_of(row, row + per, [](KeySym ks) { return ks == NoSymbol; }))
            spare_.push_back(static_cast<KeyCode>(min_code + i));
    }
    std::reverse(spare_.begin(), spare_.end());  // taken from the back: the highest first
    XFree(syms);
}

namespace {

// Whether Shift alone selects the second level of a key type (it does for the usual
// two-level, alphabetic and four-level types; not for a keypad's Num Lock level).
bool ShiftSelectsLevel2(const XkbKeyTypeRec& type) {
    for (int i = 0; i < type.map_count; ++i) {
        const XkbKTMapEntryRec& entry = type.map[i];
        if (entry.active && entry.level == 1 && entry.mods.mask == ShiftMask) return true;
    }
    return false;
}

}  // namespace

// Every keysym that XTest can type without a remap: levels 1 and 2 of every group
// (the group is locked around the press).  The first group before the others, and in
// each group level 1 everywhere before level 2: a keysym typed without Shift on some
// key is taken there rather than on a key that needs Shift.
void Keymap::ReadPlaces() {
    places_.clear();
    XkbDescPtr xkb = XkbGetMap(dpy_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!xkb) return;
    for (int group = 0; group < XkbNumKbdGroups; ++group) {
        for (int level = 0; level < 2; ++level) {
            for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc) {
                if (group >= XkbKeyNumGroups(xkb, kc)) continue;
                if (std::find(others_lent_.begin(), others_lent_.end(), kc) != others_lent_.end()) continue;
                const XkbKeyTypeRec& type = *XkbKeyKeyType(xkb, kc, group);
                if (level >= type.num_levels || (level == 1 && !ShiftSelectsLevel2(type))) continue;
                const KeySym ks = XkbKeySymEntry(xkb, kc, level, group);
                if (ks != NoSymbol) places_.try_emplace(ks, KeyPlace{static_cast<KeyCode>(kc), level == 1, group});
            }
        }
    }
    XkbFreeKeyboard(xkb, 0, True);
}

void Keymap::ReadKeyNames() {
    std::fill(std::begin(by_scan_), std::end(by_scan_), KeyCode{0});
    XkbDescPtr xkb = XkbGetMap(dpy_, 0, XkbUseCoreKbd);
    if (!xkb) return;
    if (XkbGetNames(dpy_, XkbKeyNamesMask | XkbKeyAliasesMask, xkb) == Success && xkb->names && xkb->names->keys)
        for (const ScanKeyName& key : scan_key_names) by_scan_[key.scan] = KeycodeNamed(xkb, key.name);
    XkbFreeKeyboard(xkb, 0, True);
}

void Keymap::ReadModifiers() {
    // The left key where there is one, else any key with the modifier's keysym.
    auto keycode_of = [&](std::initializer_list<KeySym> keysyms) {
        KeyPlace place;
        for (KeySym ks : keysyms)
            if (Find(ks, &place) && !place.shift) return place.keycode;
        return KeyCode{0};
    };
    shift_key_ = keycode_of({XK_Shift_L, XK_Shift_R});
    control_key_ = keycode_of({XK_Control_L, XK_Control_R});
    alt_key_ = keycode_of({XK_Alt_L, XK_Alt_R, XK_Meta_L});
    alt_mask_ = Mod1Mask;
    XModifierKeymap* mods = XGetModifierMapping(dpy_);
    if (!mods) return;
    for (int mod = Mod1MapIndex; mod <= Mod5MapIndex; ++mod)
        for (int k = 0; k < mods->max_keypermod; ++k)
            if (alt_key_ && mods->modifiermap[mod * mods->max_keypermod + k] == alt_key_) alt_mask_ = 1u << mod;
    XFreeModifiermap(mods);
}

bool Keymap::Find(KeySym keysym, KeyPlace* place) const {
    const auto it = places_.find(keysym);
    if (it == places_.end()) return false;
    *place = it->second;
    return true;
}

bool Keymap::Use(KeySym keysym, KeyPlace* place) {
    if (!Find(keysym, place)) return false;
    for (Borrowed& b : borrowed_)
        if (b.keysym == keysym) b.last_use = last_borrowed_use_ = Clock::now();
    return true;
}

bool Keymap::IsBorrowed(KeySym keysym) const {
    return std::any_of(borrowed_.begin(), borrowed_.end(), [&](const Borrowed& b) { return b.keysym == keysym; });
}

Keymap::Borrowing Keymap::BorrowAll(const std::vector<KeySym>& wanted, const std::vector<KeySym>& keep,
                                    Clock::time_point change_not_before) {
    auto missing = [&] {
        std::vector<KeySym> left;
        KeyPlace unused;
        for (KeySym ks : wanted)
            if (!Find(ks, &unused) && std::find(left.begin(), left.end(), ks) == left.end()) left.push_back(ks);
        return left;
    };
    bool looked_at_mark = false;
    Clock::time_point wait_until{};  // for the keycodes of other running pads
    // Each round loses at least one keycode to another client or places everything;
    // a round without any keycode to claim looks at the mark once, then waits for the
    // other pads, until kWaitForOthers has passed.
    for (std::vector<KeySym> left = missing(); !left.empty(); left = missing()) {
        std::vector<Claim> claims;
        Clock::time_point change_at = change_not_before;
        std::vector<Borrowed*> reusable;
        for (Borrowed& b : borrowed_)
            if (std::find(keep.begin(), keep.end(), b.keysym) == keep.end()) reusable.push_back(&b);
        std::sort(reusable.begin(), reusable.end(),
                  [](const Borrowed* a, const Borrowed* b) { return a->last_use < b->last_use; });
        size_t spare = spare_.size(), reused = 0;
        for (KeySym ks : left) {
            if (spare > 0) {
                claims.push_back({spare_[--spare], NoSymbol, ks, {}});
            } else if (reused < reusable.size()) {
                const Borrowed& b = *reusable[reused++];
                change_at = std::max(change_at, b.last_use + kReuseAfter);
                claims.push_back({b.keycode, b.keysym, ks, b.before});
            }
        }
        if (claims.empty()) {
            if (!looked_at_mark) {
                // What ended pads left borrowed comes back, and the pads that still
                // run are counted.
                looked_at_mark = true;
                std::vector<Claim> none;
                const Outcome outcome = Change(&none, true);
                TakeOutcome(outcome);
                if (outcome.held_by_others == 0 && outcome.given_for_ended == 0) return Borrowing::NoSpare;
                wait_until = Clock::now() + kWaitForOthers;
                if (outcome.held_by_others > 0)
                    DebugLine("no spare keycode: %zu are held by other pads, waited for", outcome.held_by_others);
            } else if (Clock::now() >= wait_until) {
                return Borrowing::HeldByOthers;
            } else {
                XFlush(dpy_);
                if (!PauseUntil(std::min(wait_until, Clock::now() + std::chrono::milliseconds(20))))
                    return Borrowing::Ending;
            }
            ReadKeysyms();
            continue;
        }
        if (change_at > Clock::now()) {
            XFlush(dpy_);  // what is made so far goes out before the wait
            // An end signal: the pad is ending, and the keymap stays as it is (nothing
            // has been claimed yet).
            if (!PauseUntil(change_at)) return Borrowing::Ending;
        }
        const auto started = Clock::now();
        const Outcome outcome = Change(&claims, false);
        DebugLine("borrowed %zu keycodes in %.2f ms", claims.size(),
                  std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        for (const Claim& c : claims) std::erase(spare_, c.keycode);
        TakeOutcome(outcome);
        if (!outcome.read) return Borrowing::NoSpare;
        if (outcome.borrowing_refused) return Borrowing::Refused;
        last_borrowed_use_ = Clock::now();
    }
    return Borrowing::Placed;
}

KeyCode Keymap::KeycodeOfScanCode(uint8_t scan) const {
    return scan < std::size(by_scan_) ? by_scan_[scan] : KeyCode{0};
}

}  // namespace kf::x11
