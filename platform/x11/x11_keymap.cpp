#include "platform/x11/x11_keymap.h"

#include "platform/pm.h"
#include "platform/shared/code_page.h"
#include "platform/shared/end_signals.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <initializer_list>
#include <cstring>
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
    {0x01, "ESC"},
    {0x02, "AE01"}, {0x03, "AE02"}, {0x04, "AE03"}, {0x05, "AE04"}, {0x06, "AE05"},
    {0x07, "AE06"}, {0x08, "AE07"}, {0x09, "AE08"}, {0x0A, "AE09"}, {0x0B, "AE10"},
    {0x0C, "AE11"}, {0x0D, "AE12"}, {0x0E, "BKSP"}, {0x0F, "TAB"},
    {0x10, "AD01"}, {0x11, "AD02"}, {0x12, "AD03"}, {0x13, "AD04"}, {0x14, "AD05"},
    {0x15, "AD06"}, {0x16, "AD07"}, {0x17, "AD08"}, {0x18, "AD09"}, {0x19, "AD10"},
    {0x1A, "AD11"}, {0x1B, "AD12"}, {0x1C, "RTRN"}, {0x1D, "LCTL"},
    {0x1E, "AC01"}, {0x1F, "AC02"}, {0x20, "AC03"}, {0x21, "AC04"}, {0x22, "AC05"},
    {0x23, "AC06"}, {0x24, "AC07"}, {0x25, "AC08"}, {0x26, "AC09"}, {0x27, "AC10"},
    {0x28, "AC11"}, {0x29, "TLDE"}, {0x2A, "LFSH"}, {0x2B, "BKSL"},
    {0x2C, "AB01"}, {0x2D, "AB02"}, {0x2E, "AB03"}, {0x2F, "AB04"}, {0x30, "AB05"},
    {0x31, "AB06"}, {0x32, "AB07"}, {0x33, "AB08"}, {0x34, "AB09"}, {0x35, "AB10"},
    {0x36, "RTSH"}, {0x37, "KPMU"}, {0x38, "LALT"}, {0x39, "SPCE"}, {0x3A, "CAPS"},
    {0x3B, "FK01"}, {0x3C, "FK02"}, {0x3D, "FK03"}, {0x3E, "FK04"}, {0x3F, "FK05"},
    {0x40, "FK06"}, {0x41, "FK07"}, {0x42, "FK08"}, {0x43, "FK09"}, {0x44, "FK10"},
    {0x45, "NMLK"}, {0x46, "SCLK"},
    {0x47, "KP7"},  {0x48, "KP8"},  {0x49, "KP9"},  {0x4A, "KPSU"},
    {0x4B, "KP4"},  {0x4C, "KP5"},  {0x4D, "KP6"},  {0x4E, "KPAD"},
    {0x4F, "KP1"},  {0x50, "KP2"},  {0x51, "KP3"},  {0x52, "KP0"},  {0x53, "KPDL"},
    {0x56, "LSGT"}, {0x57, "FK11"}, {0x58, "FK12"},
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

Keymap::Keymap(::Display* dpy) : dpy_(dpy) { Reload(); }

Keymap::~Keymap() {
    if (borrowed_.empty()) return;
    PauseUntil(last_borrowed_use_ + kRestoreGrace);  // an end signal cuts it short: the pad is ending
    RestoreBorrowed();
}

namespace {

// True when the key carries keysym at level 1 of its first group (NoSymbol: when it
// carries nothing at all, a spare keycode).
bool Holds(XkbDescPtr xkb, KeyCode keycode, KeySym keysym) {
    if (keysym == NoSymbol) {
        const int n = XkbKeyNumSyms(xkb, keycode);
        const KeySym* syms = XkbKeySymsPtr(xkb, keycode);
        return std::all_of(syms, syms + n, [](KeySym ks) { return ks == NoSymbol; });
    }
    return XkbKeyNumGroups(xkb, keycode) >= 1 && XkbKeySymEntry(xkb, keycode, 0, 0) == keysym;
}

// One group of two levels, both the keysym (with one level alone, a core client would
// read a letter as the pair of its small and capital forms, and an unshifted É would
// arrive as é); NoSymbol empties the key.
void SetKey(XkbDescPtr xkb, KeyCode keycode, KeySym keysym) {
    XkbMapChangesRec unused{};
    if (keysym == NoSymbol) {
        XkbChangeTypesOfKey(xkb, keycode, 0, XkbGroup1Mask, nullptr, &unused);
        return;
    }
    int two_level = XkbTwoLevelIndex;
    if (XkbChangeTypesOfKey(xkb, keycode, 1, XkbGroup1Mask, &two_level, &unused) != Success) return;
    KeySym* syms = XkbKeySymsPtr(xkb, keycode);
    syms[0] = syms[1] = keysym;
}

// A keycode and what it is to carry, claimed only if it still carries what we saw.
struct Claim {
    KeyCode keycode;
    KeySym was;  // NoSymbol for a spare keycode
    KeySym now;
    bool ok;
};

// Every change in one request, with the server grabbed from reading to writing: a
// keycode that another client (another pad) has taken since we read the keymap keeps
// what it has.  One request makes one notification for every client (each of them,
// the window manager too, reads the keymap again for it).  XKB's own request, so that
// the keys between the changed ones are written back exactly as they are.
void ClaimKeys(::Display* dpy, std::vector<Claim>* claims, std::vector<unsigned long>* serials) {
    XGrabServer(dpy);
    XkbDescPtr xkb = XkbGetMap(dpy, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (xkb) {
        int lo = 256, hi = -1;
        for (Claim& c : *claims) {
            c.ok = Holds(xkb, c.keycode, c.was);
            if (!c.ok) continue;
            SetKey(xkb, c.keycode, c.now);
            lo = std::min(lo, static_cast<int>(c.keycode));
            hi = std::max(hi, static_cast<int>(c.keycode));
        }
        if (hi >= lo) {
            XkbMapChangesRec changes{};
            changes.changed = XkbKeySymsMask;
            changes.first_key_sym = static_cast<KeyCode>(lo);
            changes.num_key_syms = static_cast<unsigned char>(hi - lo + 1);
            if (serials->size() == 16) serials->erase(serials->begin());
            serials->push_back(NextRequest(dpy));
            XkbChangeMap(dpy, xkb, &changes);
        }
        XkbFreeKeyboard(xkb, 0, True);
    } else {
        for (Claim& c : *claims) c.ok = false;
    }
    XUngrabServer(dpy);
    XFlush(dpy);
}

}  // namespace

void Keymap::RestoreBorrowed() {
    std::vector<Claim> claims;
    for (const Borrowed& b : borrowed_) claims.push_back({b.keycode, b.keysym, NoSymbol, false});
    ClaimKeys(dpy_, &claims, &own_changes_);  // one that another client has changed since is theirs now
    borrowed_.clear();
    XSync(dpy_, False);
}

void Keymap::Reload() {
    ReadKeysyms();
    ReadPlaces();
    ReadKeyNames();
    ReadModifiers();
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

bool Keymap::BorrowAll(const std::vector<KeySym>& wanted, const std::vector<KeySym>& keep,
                       Clock::time_point change_not_before) {
    auto missing = [&] {
        std::vector<KeySym> left;
        KeyPlace unused;
        for (KeySym ks : wanted)
            if (!Find(ks, &unused) && std::find(left.begin(), left.end(), ks) == left.end()) left.push_back(ks);
        return left;
    };
    // Each round loses at least one keycode to another client or places everything.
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
                claims.push_back({spare_[--spare], NoSymbol, ks, false});
            } else if (reused < reusable.size()) {
                const Borrowed& b = *reusable[reused++];
                change_at = std::max(change_at, b.last_use + kReuseAfter);
                claims.push_back({b.keycode, b.keysym, ks, false});
            }
        }
        if (claims.empty()) return false;
        if (change_at > Clock::now()) {
            XFlush(dpy_);  // what is made so far goes out before the wait
            // An end signal: the pad is ending, and the keymap stays as it is (nothing
            // has been claimed yet).
            if (!PauseUntil(change_at)) return false;
        }
        ClaimKeys(dpy_, &claims, &own_changes_);
        const auto now = Clock::now();
        for (const Claim& c : claims) {
            std::erase(spare_, c.keycode);
            if (c.was != NoSymbol) {
                places_.erase(c.was);
                std::erase_if(borrowed_, [&](const Borrowed& b) { return b.keycode == c.keycode; });
            }
            if (!c.ok) continue;  // taken by another client since we read the keymap: never ours
            borrowed_.push_back({c.keycode, c.now, now});
            places_[c.now] = {c.keycode, false, 0};
        }
        last_borrowed_use_ = now;
    }
    return true;
}

KeyCode Keymap::KeycodeOfScanCode(uint8_t scan) const {
    return scan < std::size(by_scan_) ? by_scan_[scan] : KeyCode{0};
}

}  // namespace kf::x11
