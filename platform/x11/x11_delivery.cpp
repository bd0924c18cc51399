#include "platform/x11/x11_delivery.h"

#include "platform/pm.h"
#include "platform/shared/char_message.h"
#include "platform/shared/code_page.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_key_route.h"
#include "platform/x11/x11_keymap.h"
#include "platform/x11/x11_notices.h"
#include "platform/x11/x11_targets.h"
#include "platform/x11/x11_window_at.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace kf::x11 {

namespace {

struct ModeName {
    const char* name;  // value of Keyflick.delivery
    DeliveryMode mode;
};

const ModeName mode_names[] = {
    // name        mode
    {"auto", DeliveryMode::Auto},
    {"sendevent", DeliveryMode::SendEvent},
    {"xtest", DeliveryMode::XTest},
};

// More messages than this in one burst are sent without waiting for its end (a press
// posts at most 162).
constexpr size_t kBurstLimit = 512;

// How often the rest of a burst is planned anew after other clients' keymap changes.
constexpr int kReplansPerBurst = 8;

// A client that has never read a key loads the keymap when its first key arrives, and
// a change of the keymap that the server makes while the client is loading it can be
// lost to that client for good.  The change that a burst makes comes before the
// burst's first key, so before any loading; but a change in a later burst, soon after
// the target's first key, is left until this long after that key (seen under load: a
// new xev, a burst of Latin letters, then é a moment later, arrived as NoSymbol).
constexpr auto kFirstKeyGrace = std::chrono::milliseconds(100);

// How many targets the first key is remembered for.
constexpr size_t kTargetsRemembered = 16;

// What the user reads when a press finds its target gone.
const char kTargetGone[] =
    "keyflick: the target window has closed, so the pad typed nothing; choose another target with "
    "\"Target Another Window\" in the pad's menu\n";
const char kKeyboardGrabbed[] =
    "keyflick: another program holds the keyboard (a screen locker, an open menu, a game), so the pad typed "
    "nothing; close that program's menu or dialog, then press again\n";
const char kHiddenMidway[] =
    "keyflick: the target window was hidden (minimized, moved to another desktop or unmapped) while the pad typed "
    "into it, so the pad stopped and dropped the rest of the press; press again once the window is shown\n";

// What the user reads when a press finds no keycode for its characters; told once until
// a press gets its keycodes again (x11_notices.h).
const char kKeycodesHeld[] =
    "keyflick: other programs (another pad?) hold every spare keycode that the characters outside the keyboard "
    "layout need, so the pad typed nothing; press again once the other pad has finished typing (it gives them "
    "back when idle), or close it\n";
const char kChangeRefused[] =
    "keyflick: the X server refused the change of the keyboard map that the characters outside the keyboard "
    "layout need, so the pad typed nothing; use a keyboard layout that has them\n";
const char kNoSpareKeycode[] =
    "keyflick: the keyboard map has no spare keycode for the characters outside the keyboard layout, so the pad "
    "typed nothing; use a keyboard layout that has them\n";

}  // namespace

bool ParseDeliveryMode(const char* text, DeliveryMode* mode) {
    if (!text) return false;
    std::string lower;
    for (const char* p = text; *p; ++p) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    for (const ModeName& entry : mode_names) {
        if (lower == entry.name) {
            *mode = entry.mode;
            return true;
        }
    }
    return false;
}

struct KeyDelivery::Message {
    ::Window target;
    uint32_t mp1, mp2;
};

struct KeyDelivery::Key {
    KeyCode keycode = 0;
    unsigned modifiers = 0;  // ShiftMask, ControlMask, the Alt mask
    int group = 0;           // the layout group of the keysym
    bool from_char = false;  // the keysym came from the character
    uint8_t character = 0;   // that character
};

struct KeyDelivery::Held {
    Key key;
    ::Window target;
    bool by_xtest;
};

struct KeyDelivery::State {
    explicit State(::Display* dpy) : watch(dpy), probe(dpy), notices(dpy) {}
    bool has_xtest = false;
    int xkb_event_base = -1;  // -1 without XKB
    bool keymap_stale = false;
    TargetWatch watch;
    std::vector<Message> burst;    // posted, not sent yet
    std::vector<Message> sending;  // the burst being sent
    int replans_left = 0;          // of the burst being sent
    unsigned long bursts = 0;      // how many have been sent, this one included
    struct FirstKey {
        ::Window target;
        Keymap::Clock::time_point at;
        unsigned long burst;
    };
    std::vector<FirstKey> first_keys;                         // the targets that got keys from us, the latest last
    bool in_press = false;                                    // a message has been posted since the last EndPress
    bool press_synthetic = false;                             // this press has gone by XSendEvent: the rest goes so too
    Keymap::Borrowing borrowing = Keymap::Borrowing::Placed;  // what the last borrowing did
    Keymap::Clock::time_point given_back_after{};             // the last use before the last give-back
    std::vector<Held> held;
    // Finding a top-level costs round trips: the ways up last found are kept, and
    // checked in the round trip of every route (x11_key_route.h).
    WayUp target_way, focus_way;
    KeyRouteProbe probe;
    KeyRoute route;                // the focus, a foreign grab and the target, asked right before the key-down
    ::Window route_target = None;  // the target that the route was asked for
    bool ways_known = false;       // the ways up of the target and the focus held in that round trip
    bool stopped = false;          // this press types nothing more (StopPress)
    Notices notices;
    Locks locks;               // Caps Lock and the layout group
    bool locks_known = false;  // asked once; XKB's notifications keep them since
};

KeyDelivery::KeyDelivery(::Display* dpy, DeliveryMode mode, const char* code_page)
    : dpy_(dpy),
      mode_(mode),
      code_page_(FindCodePage(code_page)),
      keymap_(std::make_unique<Keymap>(dpy)),
      state_(std::make_unique<State>(dpy)) {
    if (!code_page_) code_page_ = &DefaultCodePage();
    InstallErrorHandlers();  // a target that vanished must not end the program
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    state_->has_xtest = XTestQueryExtension(dpy_, &event_base, &error_base, &major, &minor);
    // A client that uses XKB (Xlib does) gets no core MappingNotify: the keymap's and
    // the keyboard's changes, and the locks, come as XKB events, asked for here.
    int opcode = 0, xkb_error = 0;
    major = XkbMajorVersion;
    minor = XkbMinorVersion;
    if (XkbQueryExtension(dpy_, &opcode, &event_base, &xkb_error, &major, &minor)) {
        state_->xkb_event_base = event_base;
        const unsigned long events = XkbMapNotifyMask | XkbNewKeyboardNotifyMask | XkbStateNotifyMask;
        XkbSelectEvents(dpy_, XkbUseCoreKbd, events, events);
        const unsigned long locks = XkbModifierLockMask | XkbGroupLockMask;
        XkbSelectEventDetails(dpy_, XkbUseCoreKbd, XkbStateNotify, XkbAllStateComponentsMask, locks);
    }
}

KeyDelivery::~KeyDelivery() {
    SendBurst();
    ErrorTrap trap(dpy_);
    ReleaseAllHeld();
    XSync(dpy_, False);
}

void KeyDelivery::EndAtOnce() {
    if (keymap_) keymap_->EndAtOnce();
}

void KeyDelivery::KeymapChanged() { state_->keymap_stale = true; }

bool KeyDelivery::HandleEvent(const XEvent& ev) {
    if (state_->xkb_event_base >= 0 && ev.type == state_->xkb_event_base) {
        const XkbEvent& xkb = reinterpret_cast<const XkbEvent&>(ev);
        switch (xkb.any.xkb_type) {
        case XkbMapNotify:
            // Our own borrowing is known already; anyone else's change is read anew.
            if (!keymap_->IsOwnChange(xkb.any.serial)) state_->keymap_stale = true;
            break;
        case XkbNewKeyboardNotify: state_->keymap_stale = true; break;
        case XkbStateNotify:
            // The notifications come in order: the last one read is the state now
            // (our own changes around a press among them).
            state_->locks = {(xkb.state.locked_mods & LockMask) != 0, xkb.state.locked_group};
            break;
        default: break;
        }
        return true;
    }
    if (ev.type == DestroyNotify) return state_->watch.Destroyed(ev.xdestroywindow.window, ev.xdestroywindow.serial);
    return false;
}

namespace {

// The events of HandleEvent, taken out of the queue wherever they stand in it.
struct EventKinds {
    int xkb_event_base;
};

Bool IsDeliveryEvent(::Display*, XEvent* ev, XPointer arg) {
    const int xkb = reinterpret_cast<const EventKinds*>(arg)->xkb_event_base;
    return (xkb >= 0 && ev->type == xkb) || ev->type == DestroyNotify;
}

}  // namespace

// What has come in already, without asking the server: after a round trip, every
// event that the server generated before answering it.  The destruction of a window
// that no watch concerns (one of the pad's own frames) goes back to the queue, in its
// order, for the display's loop.
void KeyDelivery::TakeQueuedEvents() {
    if (XQLength(dpy_) == 0) return;  // nothing has come (XCheckIfEvent would read and flush)
    EventKinds kinds{state_->xkb_event_base};
    XEvent ev;
    std::vector<XEvent> not_ours;
    while (XCheckIfEvent(dpy_, &ev, IsDeliveryEvent, reinterpret_cast<XPointer>(&kinds)))
        if (!HandleEvent(ev) && ev.type == DestroyNotify) not_ours.push_back(ev);
    for (auto it = not_ours.rbegin(); it != not_ours.rend(); ++it) XPutBackEvent(dpy_, &*it);
}

void KeyDelivery::RefreshKeymap() {
    if (!state_->keymap_stale) return;
    state_->keymap_stale = false;
    keymap_->Reload();
}

void KeyDelivery::Sighted(::Window window) {
    TakeQueuedEvents();
    state_->watch.Sighted(window);
}

bool KeyDelivery::Alive(::Window window) {
    if (window == None) return false;
    SendBurst();
    XSync(dpy_, False);
    TakeQueuedEvents();
    return !state_->watch.Gone(window);
}

void KeyDelivery::TargetGone(::Window target) {
    ReleaseAllHeld();
    if (state_->watch.FirstNoticeOfLoss(target)) state_->notices.Say(kTargetGone);
}

bool KeyDelivery::PostChar(::Window target, uint32_t mp1, uint32_t mp2) {
    // A window posted to without having been found under the pointer (a caller that
    // knows its window) is watched from its first message.
    if (target != None && !state_->watch.Known(target)) state_->watch.Sighted(target);
    state_->in_press = true;
    if (state_->stopped) return false;
    state_->burst.push_back({target, mp1, mp2});
    if (state_->burst.size() >= kBurstLimit) SendBurst();
    return target != None && CharMessage(mp1, mp2).NamesKey() && !state_->watch.Gone(target);
}

void KeyDelivery::Flush() { SendBurst(); }

void KeyDelivery::Pause() {
    if (!state_->in_press) return;
    state_->in_press = false;
    SendBurst();
    ReleaseAllHeld();
    state_->press_synthetic = false;
    // The server has handled the press before a pause begins.
    XSync(dpy_, False);
}

void KeyDelivery::EndPress() {
    Pause();
    state_->stopped = false;
}

void KeyDelivery::StopPress() {
    state_->stopped = true;
    state_->burst.clear();  // posted, and never to be sent
    ReleaseAllHeld();
}

bool KeyDelivery::Stopped() const { return state_->stopped; }

Notices& KeyDelivery::Told() { return state_->notices; }

// One round trip at the start (the route: the focus, another client's keyboard grab,
// the target shown; every DestroyNotify and keymap change that came before it), one
// before every further key-down (Send), and those of a change of the keymap; no other,
// and one flush at the end.  The burst goes in segments: each
// one needs no more borrowed keycodes than there are, and gets them in one change
// before its first key.  A change of the keymap by another client, seen at a round
// trip, plans the rest anew (a few times at most: a client that changed the keymap
// without end would otherwise hold the burst for ever).  An X error (a target that
// vanished) is no concern here: the handler records it, and the key is lost.
void KeyDelivery::SendBurst() {
    if (state_->burst.empty()) return;
    std::vector<Message>& messages = state_->sending;
    messages.clear();
    messages.swap(state_->burst);
    ++state_->bursts;
    AskRoute(messages.front().target);
    TakeQueuedEvents();
    bool fresh_focus = true;  // the focus just asked stands for the next key-down
    state_->replans_left = kReplansPerBurst;
    size_t i = 0;
    while (i < messages.size()) {
        RefreshKeymap();
        bool changed = false, placed = true;
        const size_t end = PlanSegment(i, &changed, &placed);
        if (!placed) {  // nothing more of this press: a string with a hole is worse than none
            Refuse();
            break;
        }
        if (changed) {
            TakeQueuedEvents();  // the change's round trip brought another client's news too
            if (state_->keymap_stale && state_->replans_left > 0) {
                --state_->replans_left;
                continue;
            }
            fresh_focus = false;  // the change may have waited
        }
        while (i < end && !state_->stopped) {
            if (Send(messages[i], &fresh_focus) == Step::Replan) break;
            ++i;
        }
        if (state_->stopped) break;
    }
    messages.clear();
    XFlush(dpy_);
}

// The messages from `from` on that fit one change of the keymap: the keysyms of their
// key-downs that the keymap lacks, and those of them on borrowed keycodes, no more
// than the borrowed keycodes there can be.  Makes that change.
size_t KeyDelivery::PlanSegment(size_t from, bool* changed, bool* placed) {
    const std::vector<Message>& messages = state_->sending;
    std::vector<KeySym> wanted, keep;
    // At least one: with no keycode to be had now, the first character that needs one
    // asks for it before anything of the burst is sent (and may wait for other pads).
    const size_t capacity = std::max<size_t>(keymap_->Capacity(), 1);
    size_t end = from;
    for (; end < messages.size(); ++end) {
        const CharMessage msg(messages[end].mp1, messages[end].mp2);
        if (messages[end].target == None || msg.Has(KC_KEYUP) || !msg.NamesKey() ||
            state_->watch.Gone(messages[end].target))
            continue;
        const MessageKey named = KeyOfMessage(msg, *code_page_);
        const KeySym ks = named.by == MessageKey::By::ScanCode ? NoSymbol : named.keysym;
        if (ks == NoSymbol) continue;
        KeyPlace place;
        const bool found = keymap_->Find(ks, &place);
        const bool add_wanted = !found && std::find(wanted.begin(), wanted.end(), ks) == wanted.end();
        const bool add_keep = found && keymap_->IsBorrowed(ks) && std::find(keep.begin(), keep.end(), ks) == keep.end();
        // A key-down that would need one keycode too many starts the next segment.
        if (wanted.size() + keep.size() + add_wanted + add_keep > capacity && end > from) break;
        if (add_wanted) wanted.push_back(ks);
        if (add_keep) keep.push_back(ks);
    }
    *changed = !wanted.empty();
    *placed = true;
    if (*changed) {
        const Keymap::Borrowing got = keymap_->BorrowAll(wanted, keep, KeymapChangesFrom(messages[from].target));
        *placed = got == Keymap::Borrowing::Placed;
        state_->borrowing = got;
        if (*placed) {  // the causes have gone: told again if they come back
            for (Cause cause : {Cause::KeycodesHeld, Cause::NoSpareKeycode, Cause::KeymapRefused})
                state_->notices.Clear(cause);
        }
    }
    return end;
}

// A burst that found no keycode for some character: it and the rest of the press are
// dropped, whatever is down is released, and the user is told (a beep and the line,
// once for its cause).  An end signal while waiting says nothing: the pad is ending.
void KeyDelivery::Refuse() {
    StopPress();
    switch (state_->borrowing) {
    case Keymap::Borrowing::NoSpare: state_->notices.Tell(Cause::NoSpareKeycode, kNoSpareKeycode); break;
    case Keymap::Borrowing::Refused: state_->notices.Tell(Cause::KeymapRefused, kChangeRefused); break;
    case Keymap::Borrowing::HeldByOthers: state_->notices.Tell(Cause::KeycodesHeld, kKeycodesHeld); break;
    default: break;  // ending
    }
}

// A keycode that the server would not take back (said once by the Keymap) is tried
// again only after a later use, not in a loop.
std::chrono::steady_clock::time_point KeyDelivery::GiveBackAt() const {
    if (keymap_->BorrowedCount() == 0 || keymap_->LastBorrowedUse() == state_->given_back_after)
        return std::chrono::steady_clock::time_point::max();
    return keymap_->LastBorrowedUse() + Keymap::kGiveBackAfter;
}

void KeyDelivery::GiveBackIfIdle() {
    if (!state_->burst.empty() || !state_->held.empty()) return;
    if (std::chrono::steady_clock::now() < GiveBackAt()) return;
    state_->given_back_after = keymap_->LastBorrowedUse();
    keymap_->GiveBack();
}

KeyDelivery::Step KeyDelivery::Send(const Message& m, bool* fresh_focus) {
    const CharMessage msg(m.mp1, m.mp2);
    // No target, or a message that names no key (a repeat count of 0 is no keystroke:
    // the raw values of a string button that another string names as its follow-up
    // come so, (0x000000FF, g) and then the count and the follow-up, and pressing them
    // would type control characters nobody asked for, or hold a key with no key-up to
    // come): nothing is typed, and whatever is down is released.
    if (m.target == None || !msg.NamesKey()) {
        ReleaseAllHeld();
        return Step::Done;
    }
    if (state_->watch.Gone(m.target)) {
        TargetGone(m.target);
        return Step::Done;
    }
    if (msg.Has(KC_KEYUP)) {
        SendKeyUp(m.target, m.mp1, m.mp2);
        return Step::Done;
    }
    // The pad never chords: a key still down here lost its key-up (a "key" line with a
    // key-down only), and it is released before anything else goes down.
    ReleaseAllHeld();
    // One round trip right before every key-down (the burst's first has just had its
    // own, unless it was asked for another target): a target closed meanwhile, a keymap
    // changed by another client (the rest of the burst is planned anew), and the route:
    // the focus, another client's keyboard grab, the target still shown.
    if (!*fresh_focus || state_->route_target != m.target) {
        AskRoute(m.target);
        TakeQueuedEvents();
        if (state_->keymap_stale && state_->replans_left > 0) {
            --state_->replans_left;
            *fresh_focus = true;
            return Step::Replan;
        }
        if (state_->watch.Gone(m.target)) {
            TargetGone(m.target);
            return Step::Done;
        }
    }
    *fresh_focus = false;
    // XTest types into whatever holds the focus: in auto, only while the target's
    // top-level holds it, as asked right before the key goes down.  Once a key of a
    // press has gone by XSendEvent (the focus was elsewhere, or has moved away in the
    // middle of a string), the rest of the press goes that way too, never by XTest into
    // the window that has the focus now.
    bool by_xtest = state_->has_xtest && mode_ == DeliveryMode::XTest;
    if (state_->has_xtest && mode_ == DeliveryMode::Auto && !state_->press_synthetic) {
        by_xtest = TargetHasFocus(m.target);
        if (!by_xtest) state_->press_synthetic = true;
    }
    if (Refused(by_xtest)) return Step::Done;
    Key key;
    if (!ResolveKey(m.mp1, m.mp2, &key)) return Step::Done;
    NoteFirstKey(m.target);
    Deliver(m.target, key, true, by_xtest);
    state_->held.push_back({key, m.target, by_xtest});
    return Step::Done;
}

void KeyDelivery::SendKeyUp(::Window target, uint32_t mp1, uint32_t mp2) {
    // The release goes to the very key that the press pressed, whatever this message
    // names otherwise: the key-up of a string character names only the character, in
    // the low byte, and the scan code of the blank for every byte from 0x80 up.
    auto& held = state_->held;
    const uint8_t character = CharMessage(mp1, mp2).CharByte();
    auto it = std::find_if(held.begin(), held.end(),
                           [&](const Held& h) { return h.key.from_char && h.key.character == character; });
    Key key;
    if (it == held.end()) {
        if (!ResolveKey(mp1, mp2, &key)) return;
        it = std::find_if(held.begin(), held.end(), [&](const Held& h) { return h.key.keycode == key.keycode; });
    }
    if (it == held.end()) {  // a release of its own
        const bool by_xtest =
            state_->has_xtest && (mode_ == DeliveryMode::XTest ||
                                  (mode_ == DeliveryMode::Auto && !state_->press_synthetic && TargetHasFocus(target)));
        Deliver(target, key, false, by_xtest);
        return;
    }
    const Held h = *it;
    held.erase(it);
    Deliver(h.target, h.key, false, h.by_xtest);
}

Keymap::Clock::time_point KeyDelivery::KeymapChangesFrom(::Window target) {
    for (const State::FirstKey& first : state_->first_keys)
        if (first.target == target && first.burst != state_->bursts) return first.at + kFirstKeyGrace;
    return {};
}

void KeyDelivery::NoteFirstKey(::Window target) {
    auto& firsts = state_->first_keys;
    for (const State::FirstKey& first : firsts)
        if (first.target == target) return;
    if (firsts.size() == kTargetsRemembered) firsts.erase(firsts.begin());
    firsts.push_back({target, Keymap::Clock::now(), state_->bursts});
}

// The keymap holds every keysym of the burst by now (PlanSegment).
bool KeyDelivery::ResolveKey(uint32_t mp1, uint32_t mp2, Key* key) {
    const CharMessage msg(mp1, mp2);
    unsigned modifiers = (msg.Has(KC_CTRL) ? ControlMask : 0) | (msg.Has(KC_ALT) ? keymap_->AltMask() : 0);
    KeyPlace place;
    // A character that found no keycode (every keycode in use, or the pad ending) types
    // nothing, as one that names no key (KeyOfMessage).
    const MessageKey named = KeyOfMessage(msg, *code_page_);
    switch (named.by) {
    case MessageKey::By::Character:
        // The character decides; Shift is wherever the keymap puts its keysym.
        if (named.keysym == NoSymbol || !keymap_->Use(named.keysym, &place)) return false;
        *key = {place.keycode, modifiers | (place.shift ? ShiftMask : 0u) | (named.ctrl ? ControlMask : 0u),
                place.group, true, msg.CharByte()};
        return true;
    case MessageKey::By::VirtualKey:
        if (msg.Has(KC_SHIFT)) modifiers |= ShiftMask;
        if (keymap_->Use(named.keysym, &place)) {
            *key = {place.keycode, modifiers | (place.shift ? ShiftMask : 0u), place.group, false, 0};
            return true;
        }
        break;  // a key that found no keycode: the key of its scan code, the same key
    case MessageKey::By::ScanCode:
        if (msg.Has(KC_SHIFT)) modifiers |= ShiftMask;
        break;
    case MessageKey::By::Nothing: return false;
    }
    const KeyCode keycode = msg.Has(KC_SCANCODE) ? keymap_->KeycodeOfScanCode(msg.scan) : 0;
    if (!keycode) return false;
    *key = {keycode, modifiers, 0, false, 0};
    return true;
}

namespace {

// A way kept from an earlier route counts only while its top-level is one that the
// window manager manages (it stays what it is); any other (a window not managed yet,
// one of the window manager's own) may get another top-level without any window moving,
// and is found anew for each route.
bool WayKnown(const WayUp& way, ::Window window, bool holds, bool found_now) {
    return window != None && way.window == window && holds && (way.managed || found_now);
}

}  // namespace

// The grab is asked only where a key may go by XTest: XSendEvent goes to the target
// whoever holds the keyboard.  Where the focus decides the way (auto, until a key of the
// press has gone by XSendEvent), the ways up of the target and of the focus are checked
// in the same round trip.  When the focus is a window whose way is not known, or a way
// no longer holds, it is found anew and the route asked once more, so that the focus
// and both ways are of one moment; if they have changed again by then, nothing is known
// and the key goes by XSendEvent.
void KeyDelivery::AskRoute(::Window target) {
    const bool xtest_possible = state_->has_xtest && mode_ != DeliveryMode::SendEvent;
    const bool focus_decides = state_->has_xtest && mode_ == DeliveryMode::Auto && !state_->press_synthetic;
    bool found_target = false, found_focus = false;  // found anew in this call
    for (int ask = 0;; ++ask) {
        const WayUp* target_way = state_->target_way.window == target ? &state_->target_way : nullptr;
        const WayUp* focus_way = state_->focus_way.window != None ? &state_->focus_way : nullptr;
        state_->route = focus_decides ? state_->probe.Ask(target, xtest_possible, target_way, focus_way)
                                      : state_->probe.Ask(target, xtest_possible);
        state_->route_target = target;
        const KeyRoute& route = state_->route;
        const bool target_known = WayKnown(state_->target_way, target, route.target_way_holds, found_target);
        const bool focus_known = WayKnown(state_->focus_way, route.focus, route.focus_way_holds, found_focus);
        const bool no_window = route.focus == None || route.focus == PointerRoot || route.focus == target;
        state_->ways_known = focus_decides && (no_window || (target_known && focus_known));
        if (!focus_decides || state_->ways_known || ask == 1) break;
        if (!target_known) {
            state_->target_way = WayUpOf(dpy_, target);
            found_target = true;
        }
        if (!focus_known) {
            state_->focus_way = WayUpOf(dpy_, route.focus);
            found_focus = true;
        }
    }
    if (xtest_possible && !state_->route.keyboard_grabbed) state_->notices.Clear(Cause::KeyboardGrabbed);
    if (state_->route.target_shown) state_->notices.Clear(Cause::TargetHidden);
}

// The key-down about to go, by the route asked right before it: a target that is no
// longer shown, and an XTest key that another client's grab would take, stop the press
// (the keys that came before it have gone, the rest would make a string with a hole).
bool KeyDelivery::Refused(bool by_xtest) {
    if (!state_->route.target_shown) {
        StopPress();
        state_->notices.Tell(Cause::TargetHidden, kHiddenMidway);
        return true;
    }
    if (by_xtest && state_->route.keyboard_grabbed) {
        StopPress();
        state_->notices.Tell(Cause::KeyboardGrabbed, kKeyboardGrabbed);
        return true;
    }
    return false;
}

// The focus asked right before this key-down (Send): XTest only when it is the target
// or lies in the target's top-level, as the ways up checked in that round trip tell,
// never on a way that may be out of date.
bool KeyDelivery::TargetHasFocus(::Window target) const {
    const KeyRoute& route = state_->route;
    if (state_->route_target != target || !state_->ways_known) return false;
    if (route.focus == None || route.focus == PointerRoot) return false;
    if (route.focus == target) return true;
    return state_->target_way.top != None && state_->target_way.top == state_->focus_way.top;
}

void KeyDelivery::Deliver(::Window target, const Key& key, bool press, bool by_xtest) {
    if (by_xtest) {
        if (press) {
            PressByXTest(key);
        } else {
            XTestFakeKeyEvent(dpy_, key.keycode, False, CurrentTime);
        }
        return;
    }
    if (target == None) return;
    XKeyEvent ev{};
    ev.type = press ? KeyPress : KeyRelease;
    ev.display = dpy_;
    ev.window = target;
    ev.root = DefaultRootWindow(dpy_);
    ev.subwindow = None;
    ev.time = CurrentTime;
    ev.x = ev.y = ev.x_root = ev.y_root = 1;
    // The group of the character's keysym travels in the state, where XKB reads it.
    ev.state = key.modifiers | (key.from_char ? XkbBuildCoreState(0, key.group) : 0u);
    ev.keycode = key.keycode;
    ev.same_screen = True;
    XEvent event{};
    event.xkey = ev;
    XSendEvent(dpy_, target, False, NoEventMask, &event);
}

// XTest keys are real keys: modifiers go down around the press and come up right after
// it, so that nothing stays down.  The keyboard's locks would change the character:
// Caps Lock its case (a into A, é on a borrowed keycode into É), the layout group the
// key's meaning altogether (a into ф).  Around the press of a character Caps Lock is
// undone and the group of its keysym locked, and both are put back right after it.
void KeyDelivery::PressByXTest(const Key& key) {
    const KeyCode mods[] = {(key.modifiers & ShiftMask) ? keymap_->ShiftKey() : KeyCode{0},
                            (key.modifiers & ControlMask) ? keymap_->ControlKey() : KeyCode{0},
                            (key.modifiers & keymap_->AltMask()) ? keymap_->AltKey() : KeyCode{0}};
    const Locks locks = key.from_char ? CurrentLocks() : Locks{};
    const bool regroup = key.from_char && locks.group != key.group;
    if (locks.caps) XkbLockModifiers(dpy_, XkbUseCoreKbd, LockMask, 0);
    if (regroup) XkbLockGroup(dpy_, XkbUseCoreKbd, static_cast<unsigned>(key.group));
    for (KeyCode m : mods)
        if (m) XTestFakeKeyEvent(dpy_, m, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, key.keycode, True, CurrentTime);
    for (auto it = std::rbegin(mods); it != std::rend(mods); ++it)
        if (*it) XTestFakeKeyEvent(dpy_, *it, False, CurrentTime);
    if (regroup) XkbLockGroup(dpy_, XkbUseCoreKbd, static_cast<unsigned>(locks.group));
    if (locks.caps) XkbLockModifiers(dpy_, XkbUseCoreKbd, LockMask, LockMask);
}

// Asked once; XKB's state notifications keep it since (HandleEvent).
KeyDelivery::Locks KeyDelivery::CurrentLocks() {
    if (!state_->locks_known || state_->xkb_event_base < 0) {
        XkbStateRec xkb{};
        state_->locks = {};
        if (XkbGetState(dpy_, XkbUseCoreKbd, &xkb) == Success)
            state_->locks = {(xkb.locked_mods & LockMask) != 0, xkb.locked_group};
        state_->locks_known = true;
    }
    return state_->locks;
}

// A key pressed by XTest is down in the server whatever became of its window, and is
// released the same way; one sent to a window that has gone is forgotten.
void KeyDelivery::ReleaseAllHeld() {
    std::vector<Held> held;
    held.swap(state_->held);
    for (const Held& h : held)
        if (h.by_xtest || !state_->watch.Gone(h.target)) Deliver(h.target, h.key, false, h.by_xtest);
}

}  // namespace kf::x11
