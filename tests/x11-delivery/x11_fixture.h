// x11_fixture.h - what the X11 delivery tests share: a connection to the session's
// display, real clients started as targets (xev, xterm running cat), the events
// that xev reports, and bounded waiting for a condition.
//
// Every test program runs inside tests/x11/session.sh: DISPLAY names a fresh Xvfb
// with openbox (or no window manager, where the test says so).
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/iconv_text.h"
#include "tests/support/keymap_text.h"

namespace kf::test {

// Polls the condition every few milliseconds until it holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5));

// Runs a program to its end; its exit status (-1 when it could not start).
int RunProgram(const std::vector<std::string>& argv);

// A program started with its standard output and its standard error in files, ended
// (SIGTERM, by its pid) when this object goes.
class Client {
public:
    Client(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    const std::string& OutputPath() const { return out_path_; }
    std::string Output() const { return ReadFile(out_path_); }
    std::string ErrorOutput() const { return ReadFile(err_path_); }
    int Pid() const { return pid_; }
    // Waits for the program to end by itself; its exit status, or -1 when it is still
    // running after the time given.
    int WaitExit(std::chrono::milliseconds limit);
    void Signal(int signal_number) const;
    void Stop();

private:
    int pid_ = -1;
    std::string out_path_, err_path_;
};

// One key event as xev printed it.
struct XevKey {
    bool press = false;
    bool synthetic = false;
    unsigned state = 0;
    unsigned keycode = 0;
    std::string keysym;  // xev's name of it: "F1", "a", "eacute", "NoSymbol"
    std::string text;    // what XLookupString gave, as UTF-8
};

// xev with its own top-level window; its key events parsed from its output.  Ended, it
// is waited for until the window manager has let go of its window (WaitUntilLetGo).
class Xev {
public:
    explicit Xev(int x = 100, int y = 100);
    ~Xev();
    Xev(const Xev&) = delete;
    Xev& operator=(const Xev&) = delete;
    ::Window Window() const { return window_; }
    const std::string& OutputPath() const { return client_.OutputPath(); }
    std::vector<XevKey> Keys() const;
    // Waits until xev has reported at least count key events other than those of the
    // modifier keys (which XTest delivery adds around shifted keys); returns them all.
    std::vector<XevKey> WaitKeys(size_t count) const;
    // The presses only, their texts joined.  Modifier keys type nothing.
    static std::string Typed(const std::vector<XevKey>& keys);
    // How many key events xev has reported so far, modifiers included: a mark for
    // WaitKeysAfter.
    size_t Mark() const { return Keys().size(); }
    // Waits as WaitKeys, counting only the events after the mark; returns those.
    std::vector<XevKey> WaitKeysAfter(size_t mark, size_t count) const;
    bool SawFocusIn() const;
    // How many FocusIn and FocusOut events xev has reported so far.
    size_t FocusEvents() const;
    static bool IsModifier(const XevKey& key);

private:
    Client client_;
    ::Window window_ = 0;
};

// xterm running `cat > FILE`: what reaches it arrives in the file (a line at a time).
class CatTerm {
public:
    CatTerm();
    ~CatTerm();
    ::Window Window() const { return window_; }  // the VT window, as the pad would pick it
    std::string Typed() const { return ReadFile(file_); }

private:
    std::string dir_, file_;
    Client* client_ = nullptr;
    ::Window window_ = 0;
};

// A connection of the test's own, closed at the end.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ::Display* dpy() const { return dpy_; }
    operator ::Display*() const { return dpy_; }

private:
    ::Display* dpy_;
};

// Another client that holds the keyboard grab on a small window of its own, as a screen
// locker, an open menu or a game does, from its making to its end; it counts the key
// events that its grab took.
class KeyboardHolder {
public:
    KeyboardHolder();
    ~KeyboardHolder();
    KeyboardHolder(const KeyboardHolder&) = delete;
    KeyboardHolder& operator=(const KeyboardHolder&) = delete;
    size_t KeysSeen();

private:
    Connection c_;
    ::Window window_ = 0;
    size_t keys_ = 0;
};

// openbox started by the test (in a session without a window manager of its own, or to
// replace the session's), up once it manages the windows that are there; ended with
// SIGTERM when this object goes, unless it was killed or replaced before.
class WindowManager {
public:
    explicit WindowManager(bool replace = false);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    // kill -9, as a crash; returns once the server has seen it go.
    void Kill();
    // Waits for it to end by itself (replaced); its status.
    int WaitExit();
    static ::Window CheckWindow(::Display* dpy);  // _NET_SUPPORTING_WM_CHECK of the root

private:
    std::string config_;
    std::unique_ptr<Client> client_;
};

// The top-level that holds the keyboard focus now (None when nothing or the root).
::Window FocusedToplevel(::Display* dpy);
// Waits until the window manager, where one runs, has handled everything that happened
// before: the managing of a window mapped just now, and the focus it gives that
// window, which could otherwise move the focus after a test has set it.
void WaitForWindowManager(::Display* dpy);
// Waits until the window of a client that has ended is gone from the server, and the
// window manager, where one runs, has handled its end.  The server gives the ids of a
// client that has ended to the next client that connects, and a window manager that
// is behind (busy with keymap changes, say) takes the new window of the same id for the
// old one: openbox, letting go of the old one late, puts the new window back on the
// root where the old one was, under whatever lies there now.
void WaitUntilLetGo(::Window window);
// Hands the focus to the window and waits until its top-level has it (after the window
// manager has caught up, so that the focus stays there).
bool FocusAndWait(::Display* dpy, ::Window window);
// The children of a window, bottom to top.
std::vector<::Window> Children(::Display* dpy, ::Window window);
// The centre of a window in root coordinates.
std::pair<int, int> Centre(::Display* dpy, ::Window window);
// The pointer there, by xdotool (which waits until the server has moved it).
void MoveTo(::Display* dpy, std::pair<int, int> at);

// The windows of a running pad: its frame (the top-level of WM_CLASS "keyflick" that
// is neither transient nor override-redirect, managed or not), the client area inside
// it and the push buttons on that, button n at index n - 1 (they are made in order, so
// their window ids rise).  All None/empty while there is no pad.
struct PadWindows {
    ::Window frame = None, area = None;
    std::vector<::Window> buttons;
};
// With a pid, only the pad of that process (_NET_WM_PID).
PadWindows FindPadWindows(::Display* dpy, int pid = 0);
// How many windows of the pad exist (the frame and any message box).
size_t CountPadWindows(::Display* dpy);

// What the window manager's close button does: WM_DELETE_WINDOW to the top-level.
void AskToClose(::Display* dpy, ::Window toplevel);
// True when no key of the core keyboard is down.
bool NoKeyDown(::Display* dpy);

}  // namespace kf::test
