#include "platform/x11/delivery.h"

#include "platform/pm.h"
#include "platform/x11/codepage.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/keymap.h"
#include "platform/x11/targets.h"
#include "platform/x11/x11_window_at.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace kf::x11 {

namespace {

struct ModeName {
    const char* name;   // value of Keyflick.delivery
    DeliveryMode mode;
};

const ModeName mode_names[] = {
    // name        mode
    {"auto",      DeliveryMode::Auto},
    {"sendevent", DeliveryMode::SendEvent},
    {"xtest",     DeliveryMode::XTest},
};

// The parts of a WM_CHAR message that decide the key.
struct CharMessage {
    USHORT flags;
    uint8_t scan;
    USHORT character;  // character field
    USHORT vk;
    uint8_t repeat;  // the repeat count: 0 for values that no keystroke gives

    CharMessage(uint32_t mp1, uint32_t mp2)
        : flags(static_cast<USHORT>(mp1 & 0xFFFF)), scan(static_cast<uint8_t>(mp1 >> 24)),
          character(static_cast<USHORT>(mp2 & 0xFFFF)), vk(static_cast<USHORT>(mp2 >> 16)),
          repeat(static_cast<uint8_t>(mp1 >> 16)) {}
    bool Has(USHORT flag) const { return (flags & flag) != 0; }
    uint8_t CharByte() const { return static_cast<uint8_t>(character & 0xFF); }
};

// A client that has never read a key loads the keymap when its first key arrives, and
// a change of the keymap that the server makes while the client is loading it can be
// lost to that client for good: the keymap is left alone for this long after the
// first key that a target gets from us.
constexpr auto kFirstKeyGrace = std::chrono::milliseconds(50);

// The top-level of the window asked last.  A managed top-level stays what it is;
// anything else (a window not managed yet, one of the window manager's own) is asked
// again next time.
struct ToplevelCache {
    ::Window window = None, top = None;

    ::Window Of(::Display* dpy, ::Window w) {
        if (w == window && top != None) return top;
        const ::Window managed = ManagedToplevelOf(dpy, w);
        if (managed == None) return ToplevelOf(dpy, w);
        window = w;
        top = managed;
        return top;
    }
};

// What the user reads when a press finds its target gone.
const char kTargetGone[] =
    "keyflick: the target window has closed, so the pad typed nothing; choose another target with "
    "\"Target Another Window\" in the pad's menu\n";

// How many targets the grace is remembered for.
constexpr size_t kTargetsRemembered = 16;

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

struct KeyDelivery::Key {
    KeyCode keycode = 0;
    unsigned modifiers = 0;    // ShiftMask, ControlMask, the Alt mask
    bool from_char = false;    // the keysym came from the character
    uint8_t character = 0;     // that character
};

struct KeyDelivery::Held {
    Key key;
    ::Window target;
    bool by_xtest;
};

struct KeyDelivery::State {
    explicit State(::Display* dpy) : watch(dpy) {}
    bool has_xtest = false;
    int xkb_event_base = -1;  // -1 without XKB
    bool keymap_stale = false;
    TargetWatch watch;
    bool in_press = false;         // a message has been posted since the last EndPress
    bool press_synthetic = false;  // this press has gone by XSendEvent: the rest goes so too
    struct FirstKey {
        ::Window target;
        Keymap::Clock::time_point at;
    };
    std::vector<FirstKey> first_keys;  // the targets that got keys from us, the latest last
    std::vector<Held> held;
    // Finding a top-level costs round trips: the last managed ones found are kept.
    ToplevelCache target, focus;
    ::Window focus_now = None;           // the input focus, asked right before the key-down
    Locks locks;                         // Caps Lock and the layout group, as last asked
    bool locks_stale = true;             // an XKB state notification came since
};

KeyDelivery::KeyDelivery(::Display* dpy, DeliveryMode mode, const char* code_page)
    : dpy_(dpy), mode_(mode), code_page_(FindCodePage(code_page)), keymap_(std::make_unique<Keymap>(dpy)),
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
    ErrorTrap trap(dpy_);
    ReleaseAllHeld();
    XSync(dpy_, False);
}

// Our own borrowing makes the server notify every change too, several times over: the
// keymap is read again once, at the next message.
void KeyDelivery::KeymapChanged() { state_->keymap_stale = true; }

bool KeyDelivery::HandleEvent(const XEvent& ev) {
    if (state_->xkb_event_base >= 0 && ev.type == state_->xkb_event_base) {
        switch (reinterpret_cast<const XkbAnyEvent&>(ev).xkb_type) {
        case XkbMapNotify:
        case XkbNewKeyboardNotify: state_->keymap_stale = true; break;
        case XkbStateNotify: state_->locks_stale = true; break;
        default: break;
        }
        return true;
    }
    if (ev.type == DestroyNotify) {
        state_->watch.Destroyed(ev.xdestroywindow.window, ev.xdestroywindow.serial);
        return true;
    }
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
// event that the server generated before answering it.
void KeyDelivery::TakeQueuedEvents() {
    EventKinds kinds{state_->xkb_event_base};
    XEvent ev;
    while (XCheckIfEvent(dpy_, &ev, IsDeliveryEvent, reinterpret_cast<XPointer>(&kinds))) HandleEvent(ev);
}

void KeyDelivery::RefreshKeymap() {
    if (!state_->keymap_stale) return;
    keymap_->Reload();
    state_->keymap_stale = false;
}

void KeyDelivery::Sighted(::Window window) {
    ErrorTrap trap(dpy_);
    TakeQueuedEvents();  // a DestroyNotify of an earlier window of this id comes first
    state_->watch.Sighted(window);
}

bool KeyDelivery::Alive(::Window window) {
    if (window == None) return false;
    ErrorTrap trap(dpy_);
    XSync(dpy_, False);
    TakeQueuedEvents();
    return !state_->watch.Gone(window);
}

void KeyDelivery::TargetGone(::Window target) {
    ReleaseAllHeld();
    if (state_->watch.FirstNoticeOfLoss(target)) std::fputs(kTargetGone, stderr);
}

bool KeyDelivery::PostChar(::Window target, uint32_t mp1, uint32_t mp2) {
    ErrorTrap trap(dpy_);
    if (target == None) {  // no target chosen yet: the keys go nowhere
        ReleaseAllHeld();
        return false;
    }
    // A window posted to without having been found under the pointer (a caller that
    // knows its window) is watched from its first message.
    if (!state_->watch.Known(target)) state_->watch.Sighted(target);
    state_->in_press = true;
    const CharMessage msg(mp1, mp2);
    const bool up = msg.Has(KC_KEYUP);
    // Before a key goes down, one round trip: the input focus for the route, and every
    // DestroyNotify and keymap change that came before it is in the queue now.  A new
    // program that got the id of a closed target never gets a key.
    if (!up) QueryFocus();
    TakeQueuedEvents();
    RefreshKeymap();
    if (state_->watch.Gone(target)) {
        TargetGone(target);
        return false;
    }
    // A repeat count of 0 is no keystroke: the raw values of a string button that
    // another string names as its follow-up come so ((0x000000FF, g), then the count
    // and the follow-up), and pressing them would type control characters nobody
    // asked for, or hold a key with no key-up to come.  Nothing is typed for them.
    if (msg.repeat == 0) {
        ReleaseAllHeld();
        return false;
    }
    const bool delivered = up ? PostKeyUp(target, mp1, mp2) : PostKeyDown(target, mp1, mp2);
    // The server has handled every request of this message: a vanished target's error
    // is in the trap now.
    return !trap.Caught() && delivered;
}

void KeyDelivery::EndPress() {
    if (!state_->in_press) return;
    state_->in_press = false;
    ErrorTrap trap(dpy_);
    ReleaseAllHeld();
    state_->press_synthetic = false;
    XSync(dpy_, False);
}

bool KeyDelivery::PostKeyDown(::Window target, uint32_t mp1, uint32_t mp2) {
    // The pad never chords: a key still down here lost its key-up (a "key" line with a
    // key-down only), and it is released before anything else goes down.
    ReleaseAllHeld();
    Key key;
    if (!ResolveKey(target, mp1, mp2, &key)) return false;
    const bool by_xtest = ByXTest(target);
    if (!Deliver(target, key, true, by_xtest)) return false;
    state_->held.push_back({key, target, by_xtest});
    return true;
}

bool KeyDelivery::PostKeyUp(::Window target, uint32_t mp1, uint32_t mp2) {
    // The release goes to the very key that the press pressed, whatever this message
    // names otherwise: the key-up of a string character names only the character, in
    // the low byte, and the scan code of the blank for every byte from 0x80 up.
    auto& held = state_->held;
    const uint8_t character = CharMessage(mp1, mp2).CharByte();
    auto it = std::find_if(held.begin(), held.end(),
                           [&](const Held& h) { return h.key.from_char && h.key.character == character; });
    Key key;
    if (it == held.end()) {
        if (!ResolveKey(target, mp1, mp2, &key)) return false;
        it = std::find_if(held.begin(), held.end(), [&](const Held& h) { return h.key.keycode == key.keycode; });
    }
    if (it == held.end()) return Deliver(target, key, false, ByXTest(target));  // a release of its own
    const Held h = *it;
    held.erase(it);
    return Deliver(target, h.key, false, h.by_xtest);
}

Keymap::Clock::time_point KeyDelivery::KeymapChangesFrom(::Window target) {
    auto& firsts = state_->first_keys;
    for (const State::FirstKey& first : firsts)
        if (first.target == target) return first.at + kFirstKeyGrace;
    if (firsts.size() == kTargetsRemembered) firsts.erase(firsts.begin());
    firsts.push_back({target, Keymap::Clock::now()});
    return {};
}

bool KeyDelivery::ResolveKey(::Window target, uint32_t mp1, uint32_t mp2, Key* key) {
    const CharMessage msg(mp1, mp2);
    const Keymap::Clock::time_point change_from = KeymapChangesFrom(target);
    unsigned modifiers = (msg.Has(KC_CTRL) ? ControlMask : 0) | (msg.Has(KC_ALT) ? keymap_->AltMask() : 0);
    KeyPlace place;
    if (msg.Has(KC_CHAR)) {
        // The character decides; Shift is wherever the keymap puts its keysym.
        const CharacterKey ck = KeysymOfCharacter(*code_page_, msg.CharByte());
        if (ck.keysym != NoSymbol && keymap_->Place(ck.keysym, &place, change_from)) {
            *key = {place.keycode, modifiers | (place.shift ? ShiftMask : 0u) | (ck.ctrl ? ControlMask : 0u), true,
                    msg.CharByte()};
            return true;
        }
    }
    if (msg.Has(KC_SHIFT)) modifiers |= ShiftMask;
    if (msg.Has(KC_VIRTUALKEY)) {
        const KeySym ks = KeysymOfVirtualKey(msg.vk);
        if (ks != NoSymbol && keymap_->Place(ks, &place, change_from)) {
            *key = {place.keycode, modifiers | (place.shift ? ShiftMask : 0u), false, 0};
            return true;
        }
    }
    if (msg.Has(KC_SCANCODE)) {
        const KeyCode keycode = keymap_->KeycodeOfScanCode(msg.scan);
        if (keycode) {
            *key = {keycode, modifiers, false, 0};
            return true;
        }
    }
    return false;
}

::Window KeyDelivery::QueryFocus() {
    int revert = 0;
    XGetInputFocus(dpy_, &state_->focus_now, &revert);
    return state_->focus_now;
}

// The focus asked right before this key-down (PostChar).
bool KeyDelivery::TargetHasFocus(::Window target) {
    const ::Window focus = state_->focus_now;
    if (focus == None || focus == PointerRoot) return false;
    const ::Window target_top = state_->target.Of(dpy_, target);
    return target_top != None && target_top == state_->focus.Of(dpy_, focus);
}

// XTest types into whatever holds the focus: in auto, only while the target's
// top-level holds it.  Once a key of a press has gone by XSendEvent (the focus was
// elsewhere, or has moved away in the middle of a string), the rest of the press
// goes that way too, never by XTest into the window that has the focus now.
bool KeyDelivery::ByXTest(::Window target) {
    if (!state_->has_xtest || mode_ == DeliveryMode::SendEvent) return false;
    if (mode_ == DeliveryMode::XTest) return true;
    if (!state_->press_synthetic && TargetHasFocus(target)) return true;
    state_->press_synthetic = true;
    return false;
}

bool KeyDelivery::Deliver(::Window target, const Key& key, bool press, bool by_xtest) {
    if (by_xtest) {
        if (press) {
            PressByXTest(key);
        } else {
            XTestFakeKeyEvent(dpy_, key.keycode, False, CurrentTime);
        }
        return true;
    }
    if (target == None) return false;
    XKeyEvent ev{};
    ev.type = press ? KeyPress : KeyRelease;
    ev.display = dpy_;
    ev.window = target;
    ev.root = DefaultRootWindow(dpy_);
    ev.subwindow = None;
    ev.time = CurrentTime;
    ev.x = ev.y = ev.x_root = ev.y_root = 1;
    ev.state = key.modifiers;
    ev.keycode = key.keycode;
    ev.same_screen = True;
    XEvent event{};
    event.xkey = ev;
    return XSendEvent(dpy_, target, False, NoEventMask, &event) != 0;
}

// XTest keys are real keys: modifiers go down around the press and come up right after
// it, so that nothing stays down.  The keyboard's locks would change the character:
// Caps Lock its case (a into A, é on a borrowed keycode into É), a second layout group
// the key's meaning altogether (a into ф).  Both are undone around the press of a
// character and put back right after it.
void KeyDelivery::PressByXTest(const Key& key) {
    const KeyCode mods[] = {(key.modifiers & ShiftMask) ? keymap_->ShiftKey() : KeyCode{0},
                            (key.modifiers & ControlMask) ? keymap_->ControlKey() : KeyCode{0},
                            (key.modifiers & keymap_->AltMask()) ? keymap_->AltKey() : KeyCode{0}};
    const Locks locks = key.from_char ? CurrentLocks() : Locks{};
    if (locks.caps) XkbLockModifiers(dpy_, XkbUseCoreKbd, LockMask, 0);
    if (locks.group) XkbLockGroup(dpy_, XkbUseCoreKbd, 0);
    for (KeyCode m : mods)
        if (m) XTestFakeKeyEvent(dpy_, m, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, key.keycode, True, CurrentTime);
    for (auto it = std::rbegin(mods); it != std::rend(mods); ++it)
        if (*it) XTestFakeKeyEvent(dpy_, *it, False, CurrentTime);
    if (locks.group) XkbLockGroup(dpy_, XkbUseCoreKbd, locks.group);
    if (locks.caps) XkbLockModifiers(dpy_, XkbUseCoreKbd, LockMask, LockMask);
}

// Asked once and kept until XKB says that a lock has changed (our own changes around
// a press say so too, and the state is asked again at the next character).
KeyDelivery::Locks KeyDelivery::CurrentLocks() {
    if (state_->locks_stale || state_->xkb_event_base < 0) {
        XkbStateRec xkb{};
        state_->locks = {};
        if (XkbGetState(dpy_, XkbUseCoreKbd, &xkb) == Success)
            state_->locks = {(xkb.locked_mods & LockMask) != 0, xkb.locked_group};
        state_->locks_stale = false;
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
