// The other services of the delivery module under a real server: the window at a
// point and its top-level, the focus hand-off and the bringing back of a hidden window
// (with and without a window manager), the route of a key, the pointer grab and its
// cursor, the beep through the X bell.
#include <gtest/gtest.h>  // before Xlib, whose macros (None, Bool) it would meet otherwise

#include "platform/x11/x11_beep.h"
#include "platform/x11/x11_focus.h"
#include "platform/x11/x11_grab.h"
#include "platform/x11/x11_key_route.h"
#include "platform/x11/x11_window_at.h"
#include "platform/x11/x11_window_manager.h"
#include "tests/x11-delivery/x11_fixture.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kf::test {
namespace {

using Clock = std::chrono::steady_clock;

// A top-level of the test's own with a child and a grandchild:
//   top 300x200 -> child at (20,20) 150x100 -> grandchild at (10,10) 50x40
struct Nested {
    explicit Nested(::Display* dpy) : dpy(dpy) {
        const ::Window root = DefaultRootWindow(dpy);
        top = XCreateSimpleWindow(dpy, root, 50, 50, 300, 200, 0, 0, WhitePixel(dpy, 0));
        child = XCreateSimpleWindow(dpy, top, 20, 20, 150, 100, 0, 0, BlackPixel(dpy, 0));
        grandchild = XCreateSimpleWindow(dpy, child, 10, 10, 50, 40, 0, 0, WhitePixel(dpy, 0));
        unmapped = XCreateSimpleWindow(dpy, child, 0, 0, 150, 100, 0, 0, WhitePixel(dpy, 0));
        XMapWindow(dpy, grandchild);
        XMapWindow(dpy, child);
        XMapWindow(dpy, top);
        XSync(dpy, False);
    }
    ~Nested() {
        XDestroyWindow(dpy, top);
        XSync(dpy, False);
    }
    bool Managed() const { return x11::ManagedToplevelOf(dpy, top) == top; }
    // Root coordinates of a point of a window.
    std::pair<int, int> OnScreen(::Window w, int x, int y) const {
        int rx = 0, ry = 0;
        ::Window unused = None;
        XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), x, y, &rx, &ry, &unused);
        return {rx, ry};
    }

    ::Display* dpy;
    ::Window top, child, grandchild, unmapped;
};

::Window Gone(::Display* dpy) {
    const ::Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(dpy, w);
    XSync(dpy, False);
    return w;
}

TEST(WindowAt, DeepestMappedWindowAndItsToplevel) {
    Connection dpy;
    Nested n(dpy);
    ASSERT_TRUE(WaitFor([&] { return n.Managed(); }));
    const ::Window root = DefaultRootWindow(dpy.dpy());
    struct Case {
        const char* where;
        ::Window in;
        int x, y;
        ::Window deepest;
    };
    const Case cases[] = {
        {"grandchild", n.grandchild, 5, 5, n.grandchild},  // the unmapped sibling above it does not count
        {"child beside the grandchild", n.child, 100, 80, n.child},
        {"top-level outside the child", n.top, 250, 150, n.top},
    };
    for (const Case& c : cases) {
        const auto [x, y] = n.OnScreen(c.in, c.x, c.y);
        ::Window top = 1;
        EXPECT_EQ(x11::DeepestWindowAt(dpy, x, y, &top), c.deepest) << c.where;
        EXPECT_EQ(top, n.top) << c.where;
    }
    Xev xev(600, 400);  // another client's windows count as well: xev's inner window
    const auto [x, y] = n.OnScreen(xev.Window(), 10, 10);
    ::Window top = None;
    const ::Window inner = x11::DeepestWindowAt(dpy, x, y, &top);
    EXPECT_NE(inner, xev.Window());
    EXPECT_EQ(x11::ToplevelOf(dpy, inner), xev.Window());
    EXPECT_EQ(top, xev.Window());
    // Bare root: nothing is there but the root.
    EXPECT_EQ(x11::DeepestWindowAt(dpy, 1020, 5, &top), root);
    EXPECT_EQ(top, static_cast<::Window>(None));
    EXPECT_EQ(x11::DeepestWindowAt(dpy, 1020, 5, nullptr), root);
}

TEST(WindowAt, ToplevelOfEveryKindOfWindow) {
    Connection dpy;
    Nested n(dpy);
    ASSERT_TRUE(WaitFor([&] { return n.Managed(); }));
    ::Window root = None, frame = None, *children = nullptr;
    unsigned count = 0;
    XQueryTree(dpy, n.top, &root, &frame, &children, &count);  // the window manager's frame
    if (children) XFree(children);
    ASSERT_NE(frame, root);
    EXPECT_EQ(x11::ToplevelOf(dpy, n.grandchild), n.top);
    EXPECT_EQ(x11::ToplevelOf(dpy, n.top), n.top);
    EXPECT_EQ(x11::ToplevelOf(dpy, frame), frame) << "unmanaged: the child of the root";
    EXPECT_EQ(x11::ManagedToplevelOf(dpy, frame), static_cast<::Window>(None));
    EXPECT_EQ(x11::ToplevelOf(dpy, root), static_cast<::Window>(None));
    EXPECT_EQ(x11::ToplevelOf(dpy, Gone(dpy)), static_cast<::Window>(None));
}

::Window ActiveWindow(::Display* dpy) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window active = None;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
        data && items == 1)
        active = static_cast<::Window>(*reinterpret_cast<long*>(data));
    if (data) XFree(data);
    return active;
}

TEST(Focus, GoesToTheToplevelThroughTheWindowManager) {
    Connection dpy;
    Nested n(dpy);
    Xev other(600, 400);
    ASSERT_TRUE(WaitFor([&] { return n.Managed(); }));
    ASSERT_TRUE(FocusAndWait(dpy, other.Window()));
    x11::FocusWindow(dpy, n.grandchild, CurrentTime);
    EXPECT_TRUE(WaitFor([&] { return FocusedToplevel(dpy) == n.top; }));
    EXPECT_TRUE(WaitFor([&] { return ActiveWindow(dpy) == n.top; }));
    // The null handle and a window that is gone change nothing.
    x11::FocusWindow(dpy, None, CurrentTime);
    x11::FocusWindow(dpy, Gone(dpy), CurrentTime);
    XSync(dpy, False);
    EXPECT_EQ(FocusedToplevel(dpy), n.top);
}

std::string Hex(::Window w) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(w));
    return text;
}

x11::Whereabouts Where(::Display* dpy, ::Window w) { return x11::WhereIs(dpy, w, x11::AskWindowManager(dpy)); }

// The hand-off gives the focus only to a window that is shown: it never restores a
// minimized one nor switches desktops (the user may have put it away on purpose).
// Activating does both, as a pager does; a window that its program has unmapped is
// beyond both.
TEST(Focus, TheHandOffLeavesAHiddenWindowHiddenActivatingBringsItBack) {
    Connection dpy;
    Xev other(600, 400);
    struct Case {
        const char* how;
        std::vector<std::string> hide;  // xdotool, then the window and the arguments
        x11::Shown hidden;
        long desktop;  // where WhereIs puts it
        bool activation_shows;
    };
    const Case cases[] = {
        {"minimized", {"windowminimize"}, x11::Shown::Minimized, 0, true},
        {"on another desktop", {"set_desktop_for_window", "2"}, x11::Shown::OtherDesktop, 2, true},
        {"unmapped by its program", {"windowunmap"}, x11::Shown::Withdrawn, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Nested n(dpy);
        ASSERT_TRUE(WaitFor([&] { return n.Managed(); }));
        EXPECT_EQ(Where(dpy, n.grandchild).shown, x11::Shown::Yes);
        ASSERT_TRUE(FocusAndWait(dpy, other.Window()));
        std::vector<std::string> hide = c.hide;
        hide.insert(hide.begin(), "xdotool");
        hide.insert(hide.begin() + 2, Hex(n.top));
        ASSERT_EQ(RunProgram(hide), 0);
        ASSERT_TRUE(WaitFor([&] { return Where(dpy, n.grandchild).shown == c.hidden; }));
        if (c.desktop >= 0) {
            EXPECT_EQ(Where(dpy, n.grandchild).desktop, c.desktop);
        }

        x11::FocusWindow(dpy, n.grandchild, CurrentTime);
        WaitForWindowManager(dpy);
        EXPECT_EQ(Where(dpy, n.grandchild).shown, c.hidden) << "the hand-off brought it back";
        EXPECT_EQ(x11::CurrentDesktop(dpy), 0);

        x11::ActivateWindow(dpy, n.grandchild, CurrentTime);
        WaitForWindowManager(dpy);
        if (c.activation_shows) {
            EXPECT_TRUE(WaitFor([&] { return Where(dpy, n.grandchild).shown == x11::Shown::Yes; }));
            EXPECT_TRUE(WaitFor([&] { return FocusedToplevel(dpy) == n.top; }));
            EXPECT_TRUE(x11::HasFocus(dpy, n.grandchild));
            EXPECT_EQ(x11::CurrentDesktop(dpy), c.desktop);
        } else {
            EXPECT_EQ(Where(dpy, n.grandchild).shown, c.hidden);
            EXPECT_FALSE(x11::HasFocus(dpy, n.grandchild));
        }
        ASSERT_EQ(RunProgram({"xdotool", "set_desktop", "0"}), 0);
        WaitFor([&] { return x11::CurrentDesktop(dpy) == 0; });
    }
    EXPECT_EQ(Where(dpy, Gone(dpy)).shown, x11::Shown::Gone);
    EXPECT_EQ(Where(dpy, None).shown, x11::Shown::Gone);
}

TEST(Focus, TheWindowManagerOfTheSession) {
    Connection dpy;
    const x11::WindowManagerNow wm = x11::AskWindowManager(dpy);
    EXPECT_TRUE(wm.running);
    EXPECT_TRUE(wm.ewmh);
    EXPECT_TRUE(wm.active_window);
    EXPECT_TRUE(wm.current_desktop);
}

TEST(FocusWithoutWindowManager, SetsTheInputFocusItself) {
    Connection dpy;
    Nested n(dpy);
    XWindowAttributes attrs{};
    ASSERT_TRUE(
        WaitFor([&] { return XGetWindowAttributes(dpy, n.grandchild, &attrs) && attrs.map_state == IsViewable; }));
    x11::FocusWindow(dpy, n.grandchild, CurrentTime);
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    EXPECT_EQ(focus, n.grandchild);
    x11::FocusWindow(dpy, n.unmapped, CurrentTime);  // BadMatch: not viewable; survived, nothing changed
    x11::FocusWindow(dpy, Gone(dpy), CurrentTime);
    XGetInputFocus(dpy, &focus, &revert);
    EXPECT_EQ(focus, n.grandchild);
}

void SetWindowProperty(::Display* dpy, ::Window w, const char* name, Atom type, long value) {
    XChangeProperty(dpy, w, XInternAtom(dpy, name, False), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
}

// A window manager counts only while it is there: what a crashed one left on the root
// window (_NET_SUPPORTING_WM_CHECK naming a window that is gone, its _NET_SUPPORTED)
// counts for nothing, and the pad sets the focus itself.  A live check window (one that
// names itself) or an owner of the WM_S0 selection is a window manager.
TEST(FocusWithoutWindowManager, OnlyAWindowManagerThatIsThereCounts) {
    Connection dpy;
    Nested n(dpy);
    const ::Window root = DefaultRootWindow(dpy.dpy());
    ASSERT_TRUE(WaitFor([&] {
        XWindowAttributes attrs{};
        return XGetWindowAttributes(dpy, n.grandchild, &attrs) && attrs.map_state == IsViewable;
    }));
    auto focus_is = [&](::Window w) {
        ::Window focus = None;
        int revert = 0;
        XGetInputFocus(dpy, &focus, &revert);
        return focus == w;
    };
    x11::WindowManagerNow wm = x11::AskWindowManager(dpy);
    EXPECT_FALSE(wm.running);
    EXPECT_EQ(x11::WhereIs(dpy, n.unmapped, wm).shown, x11::Shown::Withdrawn);

    // What a crashed manager leaves behind.
    SetWindowProperty(dpy, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, static_cast<long>(Gone(dpy)));
    SetWindowProperty(dpy, root, "_NET_SUPPORTED", XA_ATOM,
                      static_cast<long>(XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False)));
    XSync(dpy, False);
    wm = x11::AskWindowManager(dpy);
    EXPECT_FALSE(wm.running);
    EXPECT_FALSE(wm.ewmh);
    EXPECT_FALSE(wm.active_window);
    x11::FocusWindow(dpy, n.grandchild, CurrentTime);
    XSync(dpy, False);
    EXPECT_TRUE(focus_is(n.grandchild)) << "set by the pad, not asked of a manager that has gone";

    // A check window that names itself.
    const ::Window check = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
    SetWindowProperty(dpy, check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, static_cast<long>(check));
    SetWindowProperty(dpy, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, static_cast<long>(check));
    XSync(dpy, False);
    wm = x11::AskWindowManager(dpy);
    EXPECT_TRUE(wm.running);
    EXPECT_TRUE(wm.ewmh);
    EXPECT_TRUE(wm.active_window);
    XDestroyWindow(dpy, check);
    XSync(dpy, False);
    EXPECT_FALSE(x11::AskWindowManager(dpy).running) << "its check window has gone";

    // The selection of an ICCCM manager without EWMH: it runs, and the pad sets the focus.
    const ::Window owner = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(dpy, XInternAtom(dpy, "WM_S0", False), owner, CurrentTime);
    XSync(dpy, False);
    wm = x11::AskWindowManager(dpy);
    EXPECT_TRUE(wm.running);
    EXPECT_FALSE(wm.active_window);
    XSetInputFocus(dpy, PointerRoot, RevertToPointerRoot, CurrentTime);
    x11::FocusWindow(dpy, n.grandchild, CurrentTime);
    XSync(dpy, False);
    EXPECT_TRUE(focus_is(n.grandchild));
    XDestroyWindow(dpy, owner);
    XDeleteProperty(dpy, root, XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False));
    XDeleteProperty(dpy, root, XInternAtom(dpy, "_NET_SUPPORTED", False));
    XSync(dpy, False);
    EXPECT_FALSE(x11::AskWindowManager(dpy).running);
}

// Where a key would go, asked in one round trip.  The keyboard grab is found out by a
// grab of a window that is never mapped, which the server refuses without grabbing: the
// focused window sees no FocusOut or FocusIn however often it is asked.
TEST(KeyRoute, FindsAnotherClientsKeyboardGrabWithoutTouchingTheFocus) {
    Connection dpy;
    Xev xev(600, 400);
    ASSERT_TRUE(FocusAndWait(dpy, xev.Window()));
    x11::KeyRouteProbe probe(dpy);
    WaitForWindowManager(dpy);
    const size_t focus_events = xev.FocusEvents();
    for (int i = 0; i < 100; ++i) {
        const x11::KeyRoute route = probe.Ask(xev.Window(), true);
        ASSERT_FALSE(route.keyboard_grabbed);
        ASSERT_TRUE(route.target_shown);
        ASSERT_EQ(x11::ToplevelOf(dpy, route.focus), xev.Window());
    }
    XSync(dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(xev.FocusEvents(), focus_events);
    {
        KeyboardHolder holder;
        EXPECT_TRUE(probe.Ask(xev.Window(), true).keyboard_grabbed);
        EXPECT_FALSE(probe.Ask(xev.Window(), false).keyboard_grabbed) << "not asked";
        EXPECT_EQ(holder.KeysSeen(), 0u);
    }
    EXPECT_FALSE(probe.Ask(xev.Window(), true).keyboard_grabbed) << "the grab has gone";
    // The pad's own grab (its menu holds the keyboard) is nobody else's.
    ASSERT_EQ(XGrabKeyboard(dpy, DefaultRootWindow(dpy.dpy()), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    EXPECT_FALSE(probe.Ask(xev.Window(), true).keyboard_grabbed);
    XUngrabKeyboard(dpy, CurrentTime);
    XSync(dpy, False);
}

TEST(KeyRoute, TellsWhetherTheTargetIsShown) {
    Connection dpy;
    Nested n(dpy);
    ASSERT_TRUE(WaitFor([&] { return n.Managed(); }));
    x11::KeyRouteProbe probe(dpy);
    struct Case {
        const char* what;
        ::Window window;
        bool shown;
    };
    const Case cases[] = {
        {"a mapped window", n.grandchild, true},
        {"a window never mapped", n.unmapped, false},
        {"a window that is gone", Gone(dpy), false},
        {"no window", None, true},
    };
    for (const Case& c : cases) EXPECT_EQ(probe.Ask(c.window, false).target_shown, c.shown) << c.what;
    XUnmapWindow(dpy, n.child);  // an ancestor unmapped
    XSync(dpy, False);
    EXPECT_FALSE(probe.Ask(n.grandchild, true).target_shown);
    EXPECT_TRUE(probe.Ask(n.top, true).target_shown);
}

// How a window lies in its top-level, and whether that still holds when a key is sent:
// the probe asks the parent of every window on the way in the round trip of the focus.
TEST(KeyRoute, TellsWhetherTheWaysUpStillHold) {
    Connection dpy;
    Nested n(dpy);
    Nested elsewhere(dpy);
    ASSERT_TRUE(WaitFor([&] { return n.Managed() && elsewhere.Managed(); }));
    const x11::WayUp way = x11::WayUpOf(dpy, n.grandchild);
    EXPECT_EQ(way.window, n.grandchild);
    EXPECT_EQ(way.top, n.top);
    EXPECT_EQ(way.below_top, (std::vector<::Window>{n.grandchild, n.child}));
    EXPECT_TRUE(way.managed);
    const x11::WayUp top = x11::WayUpOf(dpy, n.top);
    EXPECT_EQ(top.top, n.top);
    EXPECT_TRUE(top.below_top.empty());
    ::Window root = None, frame = None, *children = nullptr;
    unsigned count = 0;
    XQueryTree(dpy, n.top, &root, &frame, &children, &count);  // the window manager's frame
    if (children) XFree(children);
    const x11::WayUp unmanaged = x11::WayUpOf(dpy, frame);
    EXPECT_EQ(unmanaged.top, frame) << "the child of the root";
    EXPECT_FALSE(unmanaged.managed);
    for (::Window none : {DefaultRootWindow(dpy.dpy()), Gone(dpy)}) {
        const x11::WayUp nowhere = x11::WayUpOf(dpy, none);
        EXPECT_EQ(nowhere.top, static_cast<::Window>(None));
        EXPECT_TRUE(nowhere.below_top.empty());
    }

    x11::KeyRouteProbe probe(dpy);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool holds;  // the grandchild's way
    };
    const Step steps[] = {
        {"as found", [] {}, true},
        {"its parent moved into another top-level", [&] { XReparentWindow(dpy, n.child, elsewhere.top, 0, 0); }, false},
        {"moved back", [&] { XReparentWindow(dpy, n.child, n.top, 20, 20); }, true},
        {"moved within its parent", [&] { XReparentWindow(dpy, n.grandchild, n.child, 30, 30); }, true},
        {"moved up to the top-level", [&] { XReparentWindow(dpy, n.grandchild, n.top, 0, 0); }, false},
        {"destroyed", [&] { XDestroyWindow(dpy, n.grandchild); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        XSync(dpy, False);
        const x11::KeyRoute route = probe.Ask(n.grandchild, true, &way, &top);
        EXPECT_EQ(route.target_way_holds, step.holds);
        EXPECT_TRUE(route.focus_way_holds) << "the top-level's own way: it is its own top-level";
        EXPECT_EQ(probe.Ask(n.grandchild, true, nullptr, &way).focus_way_holds, step.holds)
            << "the same as the focus's";
    }
    EXPECT_FALSE(probe.Ask(n.top, false).target_way_holds) << "none given";
}

std::string CursorName(::Display* dpy) {
    XFixesCursorImage* image = XFixesGetCursorImage(dpy);
    std::string name = image && image->name ? image->name : "";
    if (image) XFree(image);
    return name;
}

::Cursor NamedCursor(::Display* dpy, unsigned shape, const char* name) {
    const ::Cursor cursor = XCreateFontCursor(dpy, shape);
    XFixesSetCursorName(dpy, cursor, name);
    return cursor;
}

TEST(Grab, CapturesThePointerAndChangesItsCursor) {
    Connection dpy, other;
    const ::Cursor cross = NamedCursor(dpy, XC_crosshair, "kf-cross");
    const ::Cursor arrow = NamedCursor(dpy, XC_left_ptr, "kf-arrow");
    std::string error;
    ASSERT_EQ(x11::TryGrabPointer(dpy, cross, CurrentTime, &error), x11::GrabResult::Granted) << error;
    EXPECT_TRUE(WaitFor([&] { return CursorName(other) == "kf-cross"; }));
    x11::ChangeGrabCursor(dpy, arrow, CurrentTime);
    EXPECT_TRUE(WaitFor([&] { return CursorName(other) == "kf-arrow"; }));

    // Held by someone else: busy (worth another try), with a sentence for the user.
    error.clear();
    EXPECT_EQ(x11::TryGrabPointer(other, None, CurrentTime, &error), x11::GrabResult::Busy);
    EXPECT_NE(error.find("Another application holds the mouse"), std::string::npos) << error;

    // Once the holder lets go, the next try gets it.
    x11::UngrabPointer(dpy, CurrentTime);
    XSync(dpy, False);
    EXPECT_EQ(x11::TryGrabPointer(other, None, CurrentTime, &error), x11::GrabResult::Granted) << error;
    x11::UngrabPointer(other, CurrentTime);
    XSync(other, False);
    XFreeCursor(dpy, cross);
    XFreeCursor(dpy, arrow);
}

TEST(Beep, RingsTheXBellWithItsPitchAndLengthThenRestoresThem) {
    setenv("PULSE_SERVER", "unix:/nonexistent/keyflick-test", 1);  // no sound server: the X bell
    Connection dpy, watcher;
    int opcode = 0, event_base = 0, error_base = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    ASSERT_TRUE(XkbQueryExtension(watcher, &opcode, &event_base, &error_base, &major, &minor));
    XkbSelectEvents(watcher, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(watcher, False);
    XKeyboardState before{};
    XGetKeyboardControl(dpy, &before);

    struct Tone {
        int hz, ms;
    };
    const Tone tones[] = {{1200, 40}, {1600, 40}};  // the two beeps that end a selection
    for (const Tone& tone : tones) {
        const auto start = Clock::now();
        x11::Beep(dpy, tone.hz, tone.ms);
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(tone.ms)) << "returns when the tone is over";
        XkbEvent ev{};
        ASSERT_TRUE(WaitFor([&] {
            while (XPending(watcher)) {
                XNextEvent(watcher, &ev.core);
                if (ev.type == event_base && ev.any.xkb_type == XkbBellNotify) return true;
            }
            return false;
        }));
        EXPECT_EQ(ev.bell.pitch, tone.hz);
        EXPECT_EQ(ev.bell.duration, tone.ms);
    }
    XKeyboardState after{};
    XGetKeyboardControl(dpy, &after);
    EXPECT_EQ(after.bell_pitch, before.bell_pitch);
    EXPECT_EQ(after.bell_duration, before.bell_duration);
}

}  // namespace
}  // namespace kf::test
