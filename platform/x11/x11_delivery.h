// x11_delivery.h - how a WM_CHAR message for another client's window becomes an X key event.
//
// This is the one place that decides how a key is sent.  Each posted message becomes
// exactly one key press or one key release:
//   keysym  from the character (KC_CHAR), else the virtual key (KC_VIRTUALKEY), else
//           the scan code (KC_SCANCODE, through the XKB key names);
//   route   XTest when the target's top-level holds the input focus (the only way into
//           clients that ignore synthetic events), else XSendEvent to the target with
//           no event mask and no propagation; Keyflick.delivery may force either.
//
// The messages posted without a pause between them are one burst: they are kept until
// the burst ends (a pause, the end of the press, a change of the focus), and then the
// characters that the keymap lacks are put on spare keycodes in one change of the
// keymap, and the whole burst is sent.  A burst whose characters find no keycode (other
// pads hold every spare one) types nothing, nor does the rest of its press: the pad
// beeps and says so.  Borrowed keycodes are given back once the pad has been idle for a
// while (GiveBackAt), so that other pads and programs find them spare.
//
// Before every key-down the server is asked where the key would go (x11_key_route.h):
// a target that is no longer shown, or an XTest key that another client's keyboard
// grab would take, stops the press: nothing more of it is typed.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace kf {
struct CodePage;  // platform/shared/code_page.h
}

namespace kf::x11 {

enum class DeliveryMode { Auto, SendEvent, XTest };

// Reads the value of Keyflick.delivery ("auto", "sendevent", "xtest", any case).
// Returns false and leaves *mode alone for any other text.
bool ParseDeliveryMode(const char* text, DeliveryMode* mode);

class Keymap;
class Notices;

class KeyDelivery {
public:
    // code_page names the single-byte code page of the character bytes 0x80 to 0xFF
    // ("850" when null; an unknown name also falls back to 850: check it first with
    // FindCodePage in platform/shared/code_page.h to tell the user).
    KeyDelivery(::Display* dpy, DeliveryMode mode, const char* code_page);
    ~KeyDelivery();  // sends what is posted, releases every key, restores every borrowed keycode
    KeyDelivery(const KeyDelivery&) = delete;
    KeyDelivery& operator=(const KeyDelivery&) = delete;

    // One WM_CHAR message, to become one key event when its burst is sent.  False when
    // the message names no key, when the target is None, or when the target is known
    // to have gone (said once on standard error, when the burst is sent).
    bool PostChar(::Window target, uint32_t mp1, uint32_t mp2);

    // Sends the burst posted so far (the keys still down stay down).
    void Flush();
    // The start of a pause: the burst is sent, every key that is still down is
    // released, and the server has handled every request.
    void Pause();
    // The end of a press: as a pause, and a press that was stopped is over.
    void EndPress();

    // Nothing more of this press is typed: what is posted until EndPress is dropped.
    // The delivery stops a press itself when its target is hidden in the middle, or
    // another client grabs the keyboard (said once on standard error, with a beep).
    void StopPress();
    bool Stopped() const;
    // The pad ends at once, at the user's word: the borrowed keycodes are given back at
    // the end without their grace (Keymap::EndAtOnce).
    void EndAtOnce();
    // What the user is told (x11_notices.h), for the callers' causes too.
    Notices& Told();

    // A window of another client that the display has just found under the pointer:
    // the id stands for this window until its destruction is seen (x11_targets.h).
    void Sighted(::Window window);
    // False once the window's destruction has been seen; sends the burst and asks the
    // server first, so that a DestroyNotify already on its way counts.
    bool Alive(::Window window);

    // The events that the delivery asked for: XKB's keymap, new-keyboard and lock
    // state notifications, and DestroyNotify.  True when it took the event (a
    // DestroyNotify only when it concerns a watched window).
    bool HandleEvent(const XEvent& ev);

    // Call on MappingNotify (keyboard): the keymap is read again before the next message.
    void KeymapChanged();

    // When the borrowed keycodes are to be given back (time_point::max() while none is
    // borrowed): kGiveBackAfter after their last use, which leaves the target the time
    // to read the events that used them.  GiveBackIfIdle does it once that time has
    // come, unless keys are posted or held.
    std::chrono::steady_clock::time_point GiveBackAt() const;
    void GiveBackIfIdle();

private:
    struct Message;
    struct Held;  // a key that this object pressed and has not yet released
    struct Key;   // a resolved key: keycode, the modifiers and the group it needs
    enum class Step { Done, Replan };
    void SendBurst();
    size_t PlanSegment(size_t from, bool* changed, bool* placed);
    void Refuse();
    Step Send(const Message& m, bool* fresh_focus);
    void SendKeyUp(::Window target, uint32_t mp1, uint32_t mp2);
    bool ResolveKey(uint32_t mp1, uint32_t mp2, Key* key);
    std::chrono::steady_clock::time_point KeymapChangesFrom(::Window target);
    void NoteFirstKey(::Window target);
    void Deliver(::Window target, const Key& key, bool press, bool by_xtest);
    bool Refused(bool by_xtest);
    struct Locks {
        bool caps = false;  // Caps Lock is on
        int group = 0;      // the locked layout group, 0 the first
    };
    void PressByXTest(const Key& key);
    Locks CurrentLocks();
    bool TargetHasFocus(::Window target) const;
    void AskRoute(::Window target);
    void TakeQueuedEvents();
    void RefreshKeymap();
    void TargetGone(::Window target);
    void ReleaseAllHeld();

    ::Display* dpy_;
    DeliveryMode mode_;
    const CodePage* code_page_;
    std::unique_ptr<Keymap> keymap_;
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kf::x11
