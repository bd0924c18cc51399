// KeyDelivery driven with the messages that the pad builds, into real clients: xev
// (which reports synthetic and real events alike) and xterm running cat (which
// ignores synthetic events, so only the focus hand-off and XTest reach it).
#include <gtest/gtest.h>  // before Xlib, whose macros (None, Bool) it would meet otherwise

#include "platform/pm.h"
#include "platform/x11/x11_delivery.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_keymap.h"
#include "tests/x11-delivery/pad_messages.h"
#include "tests/x11-delivery/x11_fixture.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace kf::test {
namespace {

using x11::DeliveryMode;
using x11::KeyDelivery;
using x11::KeyPlace;

// Every printable ASCII class: small and capital letters, digits, the blank, every
// punctuation mark shifted or not, the grave accent and the backslash.  76 long, the
// longest string a profile can give a button that also has a follow-up.
const std::string kAsciiString = "Quick brown foxes JUMP over 42 lazy dogs: !@#$%^&*()_+-=[]{};'\"\\|,.<>/?`~ 90";

// \x82 \xE1 \x8F \xA4 in code page 850: none of them is in the US keymap of the server.
const std::string kCp850String = "\x82\xE1\x8F\xA4";
const std::string kCp850Utf8 = "\xC3\xA9\xC3\x9F\xC3\x85\xC3\xB1";  // é ß Å ñ

class DeliveryTest : public ::testing::Test {
protected:
    void SetUp() override { SetDefaultButtons(); }

    bool Post(KeyDelivery& d, ::Window w, const Message& m) { return d.PostChar(w, m.mp1, m.mp2); }
    void Press(KeyDelivery& d, ::Window w, const KeyPair& p) {
        EXPECT_TRUE(Post(d, w, p.down));
        EXPECT_TRUE(Post(d, w, p.up));
    }
    void Type(KeyDelivery& d, ::Window w, const std::string& text) {
        for (unsigned char c : text) Press(d, w, StringCharPair(c));
    }

    Connection dpy_;
};

TEST_F(DeliveryTest, BuiltinButtonsArriveAsTheirKeysInBothWays) {
    const char* const expected[] = {"F1",  "F2",  "F3",     "F4",    "F5",     "F6",   "F7", "F8",    "F9",   "F10",
                                    "F11", "F12", "Escape", "Prior", "Return", "Next", "Up", "Right", "Left", "Down"};
    static_assert(std::size(expected) == 20);
    struct Way {
        DeliveryMode mode;
        bool focused;    // the target's top-level holds the focus
        bool synthetic;  // what xev must see
    };
    for (const Way way : {Way{DeliveryMode::Auto, false, true}, Way{DeliveryMode::Auto, true, false},
                          Way{DeliveryMode::SendEvent, true, true}, Way{DeliveryMode::XTest, true, false}}) {
        SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(way.mode) << " focused " << way.focused);
        Xev xev;
        Xev elsewhere(500, 100);  // the window manager focuses a new window: this one takes it
        ASSERT_TRUE(FocusAndWait(dpy_, way.focused ? xev.Window() : elsewhere.Window()));
        {
            KeyDelivery d(dpy_, way.mode, "850");
            for (int n = 1; n <= 20; ++n) Press(d, xev.Window(), BuiltinPair(n));
        }
        const std::vector<XevKey> keys = xev.WaitKeys(40);
        ASSERT_EQ(keys.size(), 40u);
        for (int n = 1; n <= 20; ++n) {
            const XevKey& down = keys[2 * (n - 1)];
            const XevKey& up = keys[2 * (n - 1) + 1];
            EXPECT_TRUE(down.press) << "button " << n;
            EXPECT_FALSE(up.press) << "button " << n;
            EXPECT_EQ(down.keysym, expected[n - 1]) << "button " << n;
            EXPECT_EQ(up.keycode, down.keycode) << "button " << n;
            EXPECT_EQ(down.state, 0u) << "button " << n;
            EXPECT_EQ(down.synthetic, way.synthetic) << "button " << n;
        }
        EXPECT_TRUE(NoKeyDown(dpy_));
    }
}

TEST_F(DeliveryTest, AsciiStringArrivesWhole) {
    ASSERT_EQ(kAsciiString.size(), 76u);
    Xev xev;
    {
        KeyDelivery d(dpy_, DeliveryMode::Auto, "850");
        Type(d, xev.Window(), kAsciiString);
    }
    const std::vector<XevKey> keys = xev.WaitKeys(2 * kAsciiString.size());
    EXPECT_EQ(Xev::Typed(keys), kAsciiString);
    // The pad sends the blank, the grave accent and the backslash with KC_SHIFT; the
    // keymap has them unshifted, and so they must come.
    for (const XevKey& k : keys) {
        if (k.press && (k.text == " " || k.text == "`" || k.text == "\\")) {
            EXPECT_EQ(k.state, 0u) << k.keysym;
        }
        if (k.press && (k.text == "Q" || k.text == "~" || k.text == "\"")) {
            EXPECT_EQ(k.state, ShiftMask) << k.keysym;
        }
    }
}

TEST_F(DeliveryTest, XtermGetsStringsThroughFocusAndXTest) {
    CatTerm term;
    ASSERT_TRUE(FocusAndWait(dpy_, term.Window()));
    {
        KeyDelivery d(dpy_, DeliveryMode::Auto, "850");
        Type(d, term.Window(), kAsciiString);
        Type(d, term.Window(), kCp850String);
        Press(d, term.Window(), BuiltinPair(15));  // Enter: cat gets the line
    }
    const std::string expected = kAsciiString + kCp850Utf8 + "\n";
    EXPECT_TRUE(WaitFor([&] { return term.Typed() == expected; })) << term.Typed();
    EXPECT_TRUE(NoKeyDown(dpy_));
}

TEST_F(DeliveryTest, CharactersOfCodePagesOutsideTheKeymap) {
    struct Case {
        const char* code_page;
        std::string bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {"850", kCp850String, kCp850Utf8},
        {nullptr, kCp850String, kCp850Utf8},                  // none named: 850
        {"437", "\xE1\x9B", "\xC3\x9F\xC2\xA2"},              // ß ¢ (850 has ø at 0x9B)
        {"1252", "\x80\xE9", "\xE2\x82\xAC\xC3\xA9"},         // € é
        {"8859-1", "\xE9\xDF", "\xC3\xA9\xC3\x9F"},           // é ß
        {"ISO-8859-15", "\xA4\xBD", "\xE2\x82\xAC\xC5\x93"},  // € œ
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code_page ? c.code_page : "(none)");
        for (DeliveryMode mode : {DeliveryMode::SendEvent, DeliveryMode::XTest}) {
            Xev xev;
            if (mode == DeliveryMode::XTest) {
                ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
            }
            const std::string before = WholeKeymapText(dpy_);
            {
                KeyDelivery d(dpy_, mode, c.code_page);
                Type(d, xev.Window(), c.bytes);
            }
            EXPECT_EQ(Xev::Typed(xev.WaitKeys(2 * c.bytes.size())), c.utf8);
            EXPECT_EQ(WholeKeymapText(dpy_), before) << "every borrowed keycode is given back";
        }
    }
}

// All 128 upper characters of code page 850 in one burst: more than there are spare
// keycodes, so the burst goes in parts, each with its own change of the keymap, and a
// keycode is reused only once the target may have read what it carried before.
TEST_F(DeliveryTest, MoreForeignCharactersThanSpareKeycodes) {
    std::string bytes;
    for (int b = 0x80; b <= 0xFF; ++b) bytes += static_cast<char>(b);
    for (DeliveryMode mode : {DeliveryMode::SendEvent, DeliveryMode::Auto}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Xev xev;
        if (mode == DeliveryMode::Auto) {
            ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
        }
        {
            KeyDelivery d(dpy_, mode, "850");
            Type(d, xev.Window(), bytes);
        }
        const std::vector<XevKey> keys = xev.WaitKeys(2 * bytes.size());
        EXPECT_EQ(Xev::Typed(keys), Utf8Of("IBM850", bytes));
    }
}

// Another client replaces the keymap (setxkbmap, which also takes back every borrowed
// keycode) while a long burst is being sent: the rest of the burst follows the new
// keymap, and é gets a keycode again.  A key that the server sent just before the
// change can be read by xev with the new keymap (xev reads its keymap when it gets to
// the key): one such character may arrive wrong, no more.
TEST_F(DeliveryTest, KeymapReplacedInTheMiddleOfABurst) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += "a\x82";  // a é, ...
    Xev xev;
    ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
    bool changed = false;
    std::thread other([&] {
        WaitFor([&] { return xev.Keys().size() >= 20; });
        changed = RunProgram({"setxkbmap", "us"}) == 0;
    });
    {
        KeyDelivery d(dpy_, DeliveryMode::Auto, "850");
        Type(d, xev.Window(), bytes);
        d.EndPress();
    }
    other.join();
    ASSERT_TRUE(changed);
    // Nothing of the pad's is left, and nothing of the new keymap was "given back":
    // the keymap is the one that setxkbmap makes.
    const std::string after = WholeKeymapText(dpy_);
    ASSERT_EQ(RunProgram({"setxkbmap", "us"}), 0);
    EXPECT_EQ(after, WholeKeymapText(dpy_));
    const std::vector<XevKey> keys = xev.WaitKeys(2 * bytes.size());
    std::vector<std::string> typed;
    for (const XevKey& k : keys)
        if (k.press) typed.push_back(k.text);
    ASSERT_EQ(typed.size(), bytes.size());
    size_t wrong = 0;
    for (size_t i = 0; i < bytes.size(); ++i) wrong += typed[i] != (bytes[i] == 'a' ? "a" : "\xC3\xA9");
    EXPECT_LE(wrong, 1u) << Xev::Typed(keys);
}

// With a Russian group first and a US one second (the Russian locked, as setxkbmap
// leaves it), the Latin letters are in the second group: they are typed from there,
// by either route, without borrowing a keycode.
TEST_F(DeliveryTest, CharactersOfAnotherGroupNeedNoBorrowing) {
    ASSERT_EQ(RunProgram({"setxkbmap", "ru,us"}), 0);
    const std::string text = "Latin Qz 19 \x82";  // and é, which neither group has
    for (DeliveryMode mode : {DeliveryMode::SendEvent, DeliveryMode::XTest}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Xev xev;
        if (mode == DeliveryMode::XTest) {
            ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
        }
        {
            KeyDelivery d(dpy_, mode, "850");
            const std::string before = WholeKeymapText(dpy_);
            Type(d, xev.Window(), text.substr(0, text.size() - 1));
            d.EndPress();
            EXPECT_EQ(WholeKeymapText(dpy_), before) << "no keycode borrowed for the Latin letters";
            Type(d, xev.Window(), text.substr(text.size() - 1));
        }
        EXPECT_EQ(Xev::Typed(xev.WaitKeys(2 * text.size())), "Latin Qz 19 \xC3\xA9");
        XkbStateRec state{};
        XkbGetState(dpy_, XkbUseCoreKbd, &state);
        EXPECT_EQ(state.locked_group, 0) << "the Russian group stays locked";
    }
    ASSERT_EQ(RunProgram({"setxkbmap", "us"}), 0);
}

TEST_F(DeliveryTest, AKeycodeTakenByAnotherClientIsNoLongerOurs) {
    Xev xev;
    Connection other;
    KeyCode taken = 0;
    {
        KeyDelivery d(dpy_, DeliveryMode::SendEvent, "850");
        Press(d, xev.Window(), StringCharPair(0x82));  // é on a borrowed keycode
        d.EndPress();
        const std::vector<XevKey> first = xev.WaitKeys(2);
        ASSERT_EQ(first.size(), 2u);
        taken = static_cast<KeyCode>(first[0].keycode);
        KeySym alpha[2] = {XK_Greek_alpha, XK_Greek_alpha};
        XChangeKeyboardMapping(other, taken, 2, alpha, 1);
        XSync(other, False);
        // No word to the delivery: it learns of the change from XKB's notification.
        Press(d, xev.Window(), StringCharPair(0x82));
        d.EndPress();
        const std::vector<XevKey> second = xev.WaitKeys(4);
        ASSERT_EQ(second.size(), 4u);
        EXPECT_EQ(second[2].keysym, "eacute");
        EXPECT_NE(second[2].keycode, taken);
    }
    // Given back at the end: only what is still ours.
    int per = 0;
    KeySym* syms = XGetKeyboardMapping(dpy_, taken, 1, &per);
    EXPECT_EQ(syms[0], static_cast<KeySym>(XK_Greek_alpha));
    XFree(syms);
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(other, taken, 2, none, 1);
    XSync(other, False);
}

TEST_F(DeliveryTest, CapsLockChangesNoCharacter) {
    auto caps_locked = [&] {
        XkbStateRec state{};
        XkbGetState(dpy_, XkbUseCoreKbd, &state);
        return (state.locked_mods & LockMask) != 0;
    };
    const std::string text = "aA1!\x82\x90";  // and é É, outside the keymap
    for (DeliveryMode mode : {DeliveryMode::SendEvent, DeliveryMode::XTest}) {
        Xev xev;
        if (mode == DeliveryMode::XTest) {
            ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
        }
        XkbLockModifiers(dpy_, XkbUseCoreKbd, LockMask, LockMask);
        XSync(dpy_, False);
        ASSERT_TRUE(caps_locked());
        {
            KeyDelivery d(dpy_, mode, "850");
            Type(d, xev.Window(), text);
        }
        EXPECT_EQ(Xev::Typed(xev.WaitKeys(2 * text.size())), "aA1!\xC3\xA9\xC3\x89") << static_cast<int>(mode);
        EXPECT_TRUE(caps_locked()) << "Caps Lock is the user's and stays on";
        XkbLockModifiers(dpy_, XkbUseCoreKbd, LockMask, 0);
        XSync(dpy_, False);
    }
}

TEST_F(DeliveryTest, ASecondLayoutGroupChangesNoCharacter) {
    // The key of a gets a second group, as a Russian layout beside the US one gives it,
    // and that group is locked, as switching layouts does.
    KeyPlace a;
    {
        x11::Keymap keymap(dpy_);
        ASSERT_TRUE(keymap.Find(XK_a, &a));
    }
    int per = 0;
    KeySym* original = XGetKeyboardMapping(dpy_, a.keycode, 1, &per);
    std::vector<KeySym> saved(original, original + per);
    XFree(original);
    KeySym two_groups[4] = {XK_a, XK_A, XK_Cyrillic_ef, XK_Cyrillic_EF};
    XChangeKeyboardMapping(dpy_, a.keycode, 4, two_groups, 1);
    auto locked_group = [&] {
        XkbStateRec state{};
        XkbGetState(dpy_, XkbUseCoreKbd, &state);
        return static_cast<int>(state.locked_group);
    };
    Xev xev;
    ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
    XkbLockGroup(dpy_, XkbUseCoreKbd, 1);
    XSync(dpy_, False);
    ASSERT_EQ(locked_group(), 1);
    {
        KeyDelivery d(dpy_, DeliveryMode::XTest, "850");
        Type(d, xev.Window(), "aA");
    }
    EXPECT_EQ(Xev::Typed(xev.WaitKeys(4)), "aA");
    EXPECT_EQ(locked_group(), 1) << "the layout is the user's and stays";
    XkbLockGroup(dpy_, XkbUseCoreKbd, 0);
    XChangeKeyboardMapping(dpy_, a.keycode, per, saved.data(), 1);
    XSync(dpy_, False);
}

TEST_F(DeliveryTest, ModifiersFromTheFlags) {
    struct Case {
        const char* what;
        uint32_t flags;
        uint32_t mp2;
        const char* keysym;
        unsigned state;
    };
    const uint32_t vk = KC_VIRTUALKEY | KC_SCANCODE;
    const Case cases[] = {
        {"Ctrl+F5", vk | KC_CTRL, uint32_t{VK_F5} << 16, "F5", ControlMask},
        {"Alt+F5", vk | KC_ALT, uint32_t{VK_F5} << 16, "F5", Mod1Mask},
        {"Shift+Tab", vk | KC_SHIFT, uint32_t{VK_TAB} << 16, "ISO_Left_Tab", ShiftMask},
        {"Ctrl+c", KC_CHAR | KC_SCANCODE | KC_CTRL, 'c', "c", ControlMask},
        {"Ctrl+Alt+Del", vk | KC_CTRL | KC_ALT, uint32_t{VK_DELETE} << 16, "Delete", ControlMask | Mod1Mask},
        {"scan code a", KC_SCANCODE, 0, "a", 0},
        {"scan code A", KC_SCANCODE | KC_SHIFT, 0, "A", ShiftMask},
    };
    for (DeliveryMode mode : {DeliveryMode::SendEvent, DeliveryMode::XTest}) {
        Xev xev;
        if (mode == DeliveryMode::XTest) {
            ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
        }
        {
            KeyDelivery d(dpy_, mode, "850");
            for (const Case& c : cases) {
                const uint32_t scan = c.flags & KC_VIRTUALKEY ? 0x3F : 0x1E;
                EXPECT_TRUE(d.PostChar(xev.Window(), c.flags | 1u << 16 | scan << 24, c.mp2)) << c.what;
                EXPECT_TRUE(d.PostChar(xev.Window(), c.flags | KC_KEYUP | 1u << 16 | scan << 24, c.mp2)) << c.what;
            }
        }
        std::vector<XevKey> presses;
        xev.WaitKeys(2 * std::size(cases));
        for (const XevKey& k : xev.Keys()) {
            // By XTest the modifier keys themselves come as events of their own.
            if (k.press && !Xev::IsModifier(k)) presses.push_back(k);
        }
        ASSERT_EQ(presses.size(), std::size(cases));
        for (size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(presses[i].keysym, cases[i].keysym) << cases[i].what;
            EXPECT_EQ(presses[i].state, cases[i].state) << cases[i].what;
        }
        EXPECT_TRUE(NoKeyDown(dpy_));
    }
}

TEST_F(DeliveryTest, NoKeyIsLeftDown) {
    Xev xev;
    ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
    KeyDelivery d(dpy_, DeliveryMode::XTest, "850");
    // A "key" line whose key-up is all zero: the next message releases the key.  (Flush
    // sends what is posted, and leaves down what is down.)
    EXPECT_TRUE(Post(d, xev.Window(), BuiltinPair(1).down));
    d.Flush();
    EXPECT_FALSE(NoKeyDown(dpy_));
    EXPECT_FALSE(Post(d, xev.Window(), Message{0, 0}));
    d.Flush();
    EXPECT_TRUE(NoKeyDown(dpy_));
    // A key-down followed by another key-down: the first is released before.
    EXPECT_TRUE(Post(d, xev.Window(), StringCharPair('x').down));
    EXPECT_TRUE(Post(d, xev.Window(), StringCharPair('Y').down));
    EXPECT_TRUE(Post(d, xev.Window(), StringCharPair('Y').up));
    d.Flush();
    EXPECT_TRUE(NoKeyDown(dpy_));
    // The end of a press releases what its messages left down.
    EXPECT_TRUE(Post(d, xev.Window(), BuiltinPair(2).down));
    d.Flush();
    EXPECT_FALSE(NoKeyDown(dpy_));
    d.EndPress();
    EXPECT_TRUE(NoKeyDown(dpy_));
    // The raw values that a string button's follow-up posts when it names a string
    // button (here button 3, whose string has 5 characters) are no keystroke: the
    // second would be a key-down of Ctrl+c with no key-up ever.
    EXPECT_FALSE(Post(d, xev.Window(), Message{0x000000FF, 3}));
    EXPECT_FALSE(Post(d, xev.Window(), Message{5, 3}));
    d.EndPress();
    EXPECT_TRUE(NoKeyDown(dpy_));
    // A key still down when the pad ends.
    {
        KeyDelivery ending(dpy_, DeliveryMode::XTest, "850");
        EXPECT_TRUE(Post(ending, xev.Window(), StringCharPair('z').down));
    }
    EXPECT_TRUE(NoKeyDown(dpy_));
    const std::vector<XevKey> keys = xev.WaitKeys(10);
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](const XevKey& k) { return !Xev::IsModifier(k); }), 10)
        << "F1, x, Y, F2, z, each down and up; nothing for the raw values";
    int down = 0;
    for (const XevKey& k : keys) down += k.press ? 1 : -1;
    EXPECT_EQ(down, 0);
}

TEST_F(DeliveryTest, FocusMovedAwayInAPressSendsTheRestToTheTarget) {
    Xev other(500, 100);
    Xev xev;
    ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
    KeyDelivery d(dpy_, DeliveryMode::Auto, "850");
    Type(d, xev.Window(), "ab");
    d.Flush();
    ASSERT_TRUE(FocusAndWait(dpy_, other.Window()));
    Type(d, xev.Window(), "cd");
    d.Flush();
    ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
    Type(d, xev.Window(), "e");  // the focus is back, but the press goes on as it went
    d.EndPress();
    Type(d, xev.Window(), "f");  // the next press: by XTest again
    d.EndPress();
    const std::vector<XevKey> keys = xev.WaitKeys(12);
    ASSERT_EQ(keys.size(), 12u);
    EXPECT_EQ(Xev::Typed(keys), "abcdef");
    for (size_t i = 0; i < keys.size(); ++i) {
        const bool synthetic = i >= 4 && i < 10;
        EXPECT_EQ(keys[i].synthetic, synthetic) << i << " " << keys[i].keysym;
    }
    XSync(dpy_, False);
    EXPECT_TRUE(other.Keys().empty()) << Xev::Typed(other.Keys());
}

TEST_F(DeliveryTest, KeyUpOfAStringCharacterReleasesItsKeycode) {
    // The key-up names the scan code of the blank (0x39, what the pad stores for every
    // byte from 0x80 up) and the character only in its low byte: it must release the
    // borrowed keycode that the key-down pressed, not the space bar.
    for (DeliveryMode mode : {DeliveryMode::SendEvent, DeliveryMode::XTest}) {
        Xev xev;
        if (mode == DeliveryMode::XTest) {
            ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
        }
        {
            KeyDelivery d(dpy_, mode, "850");
            Press(d, xev.Window(), StringCharPair(0x82));  // é
            Press(d, xev.Window(), StringCharPair('`'));   // the shifted flag words, an unshifted key
        }
        const std::vector<XevKey> keys = xev.WaitKeys(4);
        ASSERT_EQ(keys.size(), 4u);
        EXPECT_EQ(keys[0].keysym, "eacute");
        EXPECT_EQ(keys[1].keycode, keys[0].keycode);
        EXPECT_FALSE(keys[1].press);
        EXPECT_EQ(keys[2].keysym, "grave");
        EXPECT_EQ(keys[3].keycode, keys[2].keycode);
        EXPECT_TRUE(NoKeyDown(dpy_));
    }
}

TEST_F(DeliveryTest, TargetClosedBeforeThePressCostsOnlyItsKeys) {
    Xev xev;
    KeyDelivery d(dpy_, DeliveryMode::Auto, "850");
    ::Window gone = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_.dpy()), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(dpy_, gone);
    XSync(dpy_, False);
    EXPECT_FALSE(Post(d, gone, BuiltinPair(1).down));
    EXPECT_FALSE(Post(d, gone, BuiltinPair(1).up));
    for (unsigned char c : kCp850String) EXPECT_FALSE(Post(d, gone, StringCharPair(c).down));
    EXPECT_FALSE(Post(d, 0, BuiltinPair(2).down));  // no target chosen yet
    // The next target works as if nothing had happened.
    Type(d, xev.Window(), "ok");
    d.EndPress();
    EXPECT_EQ(Xev::Typed(xev.WaitKeys(4)), "ok");
    EXPECT_TRUE(NoKeyDown(dpy_));
}

// Another client holds the keyboard: an XTest key would go to it, so a press that
// would type by XTest stops before its first key and types nothing more until it ends;
// XSendEvent goes to the target whoever holds the keyboard.
TEST_F(DeliveryTest, AnotherClientsKeyboardGrabStopsXTestKeysOnly) {
    struct Way {
        DeliveryMode mode;
        bool typed;  // the keys posted under the grab arrive
    };
    for (const Way way :
         {Way{DeliveryMode::Auto, false}, Way{DeliveryMode::XTest, false}, Way{DeliveryMode::SendEvent, true}}) {
        SCOPED_TRACE(static_cast<int>(way.mode));
        Xev xev;
        ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
        KeyDelivery d(dpy_, way.mode, "850");
        {
            KeyboardHolder holder;
            Type(d, xev.Window(), "ab");
            d.Pause();
            EXPECT_EQ(d.Stopped(), !way.typed);
            EXPECT_EQ(Post(d, xev.Window(), StringCharPair('c').down), way.typed) << "the rest of the press";
            if (way.typed) {
                EXPECT_TRUE(Post(d, xev.Window(), StringCharPair('c').up));
            }
            d.EndPress();
            EXPECT_FALSE(d.Stopped()) << "the next press begins afresh";
            EXPECT_EQ(holder.KeysSeen(), 0u);
        }
        Type(d, xev.Window(), "d");  // the grab has gone
        d.EndPress();
        const std::string expected = way.typed ? "abcd" : "d";
        EXPECT_EQ(Xev::Typed(xev.WaitKeys(2 * expected.size())), expected);
        EXPECT_TRUE(NoKeyDown(dpy_));
    }
}

// The target is unmapped in the middle of a press: its keys so far have gone, the
// rest is dropped (by XSendEvent it would still reach the hidden window, by XTest the
// window that has the focus now), and nothing more of the press is typed even once the
// window is back.  The next press types.
TEST_F(DeliveryTest, ATargetHiddenInTheMiddleStopsTheRestOfThePress) {
    Xev other(500, 100);
    Xev xev;
    ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
    KeyDelivery d(dpy_, DeliveryMode::Auto, "850");
    auto viewable = [&] {
        XWindowAttributes attrs{};
        return XGetWindowAttributes(dpy_, xev.Window(), &attrs) && attrs.map_state == IsViewable;
    };
    Type(d, xev.Window(), "ab");
    d.Flush();
    XUnmapWindow(dpy_, xev.Window());
    XSync(dpy_, False);
    ASSERT_TRUE(WaitFor([&] { return !viewable(); }));
    Type(d, xev.Window(), "cd");
    d.Flush();
    EXPECT_TRUE(d.Stopped());
    XMapWindow(dpy_, xev.Window());
    XSync(dpy_, False);
    ASSERT_TRUE(WaitFor(viewable));
    EXPECT_FALSE(Post(d, xev.Window(), StringCharPair('e').down));
    d.EndPress();
    ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
    Type(d, xev.Window(), "f");
    d.EndPress();
    EXPECT_EQ(Xev::Typed(xev.WaitKeys(6)), "abf");
    XSync(dpy_, False);
    EXPECT_TRUE(other.Keys().empty()) << Xev::Typed(other.Keys());
    EXPECT_TRUE(NoKeyDown(dpy_));
}

// A window of a client of the test's own, a child of another client's window or a
// top-level of its own; it counts the key events that reach it, real (XTest) and
// synthetic (XSendEvent) apart.
class OwnWindow {
public:
    explicit OwnWindow(::Window parent = None) : dpy_(XOpenDisplay(nullptr)) {
        if (!dpy_) throw std::runtime_error("cannot open the display");
        const ::Window root = DefaultRootWindow(dpy_);
        // xev redirects the mapping of its children to itself (it asks for every kind of
        // event): a child is override-redirect, and maps at once.
        XSetWindowAttributes attrs{};
        attrs.override_redirect = parent != None;
        attrs.event_mask = KeyPressMask | KeyReleaseMask;
        window_ = XCreateWindow(dpy_, parent != None ? parent : root, 10, 10, 60, 40, 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWOverrideRedirect | CWEventMask, &attrs);
        XSync(dpy_, False);
    }
    ~OwnWindow() { XCloseDisplay(dpy_); }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;

    ::Window Id() const { return window_; }
    void Map() {
        XMapWindow(dpy_, window_);
        XSync(dpy_, False);
    }
    // The input focus on this very window, set by its own client.
    bool TakeFocus() {
        return WaitFor([&] {
            XSetInputFocus(dpy_, window_, RevertToParent, CurrentTime);
            ::Window focus = None;
            int revert = 0;
            XGetInputFocus(dpy_, &focus, &revert);
            return focus == window_;
        });
    }
    void MoveInto(::Window parent) {
        XReparentWindow(dpy_, window_, parent, 10, 10);
        XMapWindow(dpy_, window_);
        XSync(dpy_, False);
    }
    struct Keys {
        size_t real = 0, synthetic = 0;
    };
    // Every key event that has come so far.
    Keys Seen() {
        XSync(dpy_, False);
        while (XPending(dpy_)) {
            XEvent ev;
            XNextEvent(dpy_, &ev);
            if (ev.type == KeyPress || ev.type == KeyRelease) ++(ev.xkey.send_event ? keys_.synthetic : keys_.real);
        }
        return keys_;
    }

private:
    ::Display* dpy_;
    ::Window window_ = None;
    Keys keys_;
};

// The server gives a new client the lowest free slot, and with it the ids of the client
// that had it: after the client of `id` has closed, new clients are connected until
// one's first window gets that id (the others are closed again).  Null if none does.
std::unique_ptr<OwnWindow> NewWindowWithTheIdOf(::Display* dpy, ::Window id) {
    // Until the server has destroyed the window, its client's slot is not free.
    x11::InstallErrorHandlers();
    if (!WaitFor([&] {
            XWindowAttributes attrs{};
            x11::ErrorTrap trap(dpy);
            return !XGetWindowAttributes(dpy, id, &attrs);
        }))
        return nullptr;
    std::vector<std::unique_ptr<OwnWindow>> others;
    for (int tries = 0; tries < 16; ++tries) {
        auto made = std::make_unique<OwnWindow>();
        if (made->Id() == id) return made;
        others.push_back(std::move(made));
    }
    return nullptr;
}

// XTest keys go to the window that has the focus.  The pad sends them only while that
// window is in the target's top-level, and what it knows of how windows lie in their
// top-levels must never be out of date: a key by XTest into any other window reaches a
// program that the user did not choose.

// A window inside the target (a window that another client made in it, as XEmbed
// does) has the focus and gets the keys; it closes, and a program started after it
// gets its id for a top-level of its own, which takes the focus.  The id is the same,
// the window is another: the next press goes by XSendEvent to the target.
TEST_F(DeliveryTest, NoXTestKeyGoesToAWindowThatGotTheIdOfOneInsideTheTarget) {
    Xev xev;
    ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
    KeyDelivery d(dpy_, DeliveryMode::Auto, "850");
    auto inside = std::make_unique<OwnWindow>(xev.Window());
    inside->Map();
    ASSERT_TRUE(inside->TakeFocus());
    Type(d, xev.Window(), "a");
    d.EndPress();
    ASSERT_EQ(inside->Seen().real, 2u) << "by XTest into the focus, inside the target";
    const ::Window id = inside->Id();
    inside.reset();  // closed: the focus goes back to xev
    std::unique_ptr<OwnWindow> reused = NewWindowWithTheIdOf(dpy_, id);
    ASSERT_TRUE(reused) << "no new client got the id 0x" << std::hex << id;
    reused->Map();
    WaitForWindowManager(dpy_);
    ASSERT_TRUE(reused->TakeFocus());
    Type(d, xev.Window(), "b");
    d.EndPress();
    const std::vector<XevKey> keys = xev.WaitKeys(2);
    EXPECT_EQ(Xev::Typed(keys), "b");
    for (const XevKey& k : keys) EXPECT_TRUE(k.synthetic) << k.keysym << ": the focus is in another program";
    const OwnWindow::Keys seen = reused->Seen();
    EXPECT_EQ(seen.real + seen.synthetic, 0u) << "the program that got the id";
    EXPECT_TRUE(NoKeyDown(dpy_));
}

// The target is a window that another client made inside xev's top-level; it is moved
// into another top-level (as XEmbed moves a plug) while xev keeps the focus.  XTest keys
// would go to xev, which holds the target no longer: they go by XSendEvent to the
// target itself.
TEST_F(DeliveryTest, NoXTestKeyGoesToTheTopLevelThatTheTargetHasLeft) {
    Xev other(500, 100);
    Xev xev;
    ASSERT_TRUE(FocusAndWait(dpy_, xev.Window()));
    OwnWindow target(xev.Window());
    target.Map();
    KeyDelivery d(dpy_, DeliveryMode::Auto, "850");
    Type(d, target.Id(), "a");
    d.EndPress();
    // By XTest into the focus: xev's window, or the target when the pointer is over it.
    ASSERT_TRUE(WaitFor([&] { return xev.Keys().size() + target.Seen().real == 2; }));
    target.MoveInto(other.Window());
    Type(d, target.Id(), "b");
    d.EndPress();
    const OwnWindow::Keys seen = target.Seen();
    EXPECT_EQ(seen.synthetic, 2u);
    EXPECT_EQ(xev.Keys().size() + seen.real, 2u) << "nothing more by XTest: " << Xev::Typed(xev.Keys());
    EXPECT_TRUE(other.Keys().empty()) << Xev::Typed(other.Keys());
    EXPECT_TRUE(NoKeyDown(dpy_));
}

TEST(DeliveryModeName, ReadsTheResourceValues) {
    struct Case {
        const char* text;
        bool known;
        DeliveryMode mode;
    };
    const Case cases[] = {{"auto", true, DeliveryMode::Auto},   {"SendEvent", true, DeliveryMode::SendEvent},
                          {"XTEST", true, DeliveryMode::XTest}, {"x-test", false, DeliveryMode::Auto},
                          {"", false, DeliveryMode::Auto},      {nullptr, false, DeliveryMode::Auto}};
    for (const Case& c : cases) {
        DeliveryMode mode = DeliveryMode::Auto;
        EXPECT_EQ(x11::ParseDeliveryMode(c.text, &mode), c.known) << (c.text ? c.text : "null");
        EXPECT_EQ(mode, c.mode) << (c.text ? c.text : "null");
    }
}

}  // namespace
}  // namespace kf::test
