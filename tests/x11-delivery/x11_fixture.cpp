#include "tests/x11-delivery/x11_fixture.h"

#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_focus.h"
#include "platform/x11/x11_window_at.h"
#include "platform/x11/x11_window_manager.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xutil.h>
#include <fcntl.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kf::test {

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

namespace {

std::string TempPath(const char* what) {
    std::string templ = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/kf-" + what + ".XXXXXX";
    const int fd = mkstemp(templ.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    return templ;
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Client::Client(const std::vector<std::string>& argv, const std::vector<std::string>& env)
    : out_path_(TempPath("client")), err_path_(TempPath("client-err")) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path_.c_str(), O_WRONLY | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path_.c_str(), O_WRONLY | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The caller's environment with `env` over it: a variable given here replaces the
    // caller's of the same name (a program reads the first of two).
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const size_t eq = entry.find('=');
        const std::string name = entry.substr(0, eq == std::string::npos ? entry.size() : eq + 1);
        if (std::none_of(env.begin(), env.end(), [&](const std::string& v) { return v.rfind(name, 0) == 0; }))
            env_strings.push_back(entry);
    }
    for (const std::string& e : env) env_strings.push_back(e);
    std::vector<char*> envp;
    for (std::string& e : env_strings) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid_ < 0) throw std::runtime_error("cannot start " + argv[0]);
}

Client::~Client() {
    Stop();
    unlink(out_path_.c_str());
    unlink(err_path_.c_str());
}

int Client::WaitExit(std::chrono::milliseconds limit) {
    if (pid_ < 0) return -1;
    int status = 0;
    if (!WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit)) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Client::Signal(int signal_number) const {
    if (pid_ >= 0) kill(pid_, signal_number);
}

void Client::Stop() {
    if (pid_ < 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    if (!WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, std::chrono::seconds(2))) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}

// ---- xev ----------------------------------------------------------------------

// xev prints what XLookupString gave in its locale's encoding: C.UTF-8, whatever the
// caller's locale, so that the text compares as UTF-8.
Xev::Xev(int x, int y)
    : client_({"stdbuf", "-oL", "xev", "-geometry", "240x160+" + std::to_string(x) + "+" + std::to_string(y)},
              {"LC_ALL=C.UTF-8"}) {
    // "Outer window is 0x..., inner window is 0x..." comes first.
    WaitFor([&] {
        const std::string out = client_.Output();
        const size_t at = out.find("Outer window is ");
        if (at != std::string::npos) window_ = std::strtoul(out.c_str() + at + 16, nullptr, 16);
        return window_ != 0;
    });
    if (!window_) throw std::runtime_error("xev did not come up");
    // Up once the window manager, where one runs, has mapped it (a manager busy with
    // keymap changes can take seconds).
    Connection c;
    const bool managed = x11::AskWindowManager(c).running;
    const bool viewable = WaitFor(
        [&] {
            XWindowAttributes attrs{};
            return XGetWindowAttributes(c, window_, &attrs) && attrs.map_state == IsViewable &&
                   (!managed || x11::ManagedToplevelOf(c, window_) == window_);
        },
        std::chrono::seconds(20));
    if (!viewable) throw std::runtime_error("xev's window did not show");
    // The window manager focuses a new window after it has given it WM_STATE.
    WaitForWindowManager(c);
}

Xev::~Xev() {
    client_.Stop();
    WaitUntilLetGo(window_);
}

std::vector<XevKey> Xev::Keys() const {
    std::vector<XevKey> keys;
    std::istringstream lines(client_.Output());
    std::string line;
    XevKey* current = nullptr;
    while (std::getline(lines, line)) {
        const bool press = line.rfind("KeyPress event", 0) == 0;
        if (press || line.rfind("KeyRelease event", 0) == 0) {
            keys.push_back({});
            current = &keys.back();
            current->press = press;
            current->synthetic = line.find("synthetic YES") != std::string::npos;
            continue;
        }
        if (!current) continue;
        size_t at = line.find("state 0x");
        if (at != std::string::npos && line.find("keycode") != std::string::npos) {
            current->state = std::strtoul(line.c_str() + at + 6, nullptr, 16);
            current->keycode = std::strtoul(line.c_str() + line.find("keycode") + 8, nullptr, 10);
            const size_t comma = line.find(", ", line.find("(keysym"));
            const size_t close = line.find(')', comma);
            current->keysym = line.substr(comma + 2, close - comma - 2);
            continue;
        }
        at = line.find("XLookupString gives ");
        if (at != std::string::npos) {
            const size_t quote = line.find('"', at);
            if (quote != std::string::npos) current->text = line.substr(quote + 1, line.rfind('"') - quote - 1);
            current = nullptr;
        }
    }
    return keys;
}

std::vector<XevKey> Xev::WaitKeys(size_t count) const {
    std::vector<XevKey> keys;
    WaitFor([&] {
        keys = Keys();
        const auto plain = std::count_if(keys.begin(), keys.end(), [](const XevKey& k) { return !IsModifier(k); });
        return static_cast<size_t>(plain) >= count && keys.back().keysym.size() > 0;
    });
    return keys;
}

std::vector<XevKey> Xev::WaitKeysAfter(size_t mark, size_t count) const {
    std::vector<XevKey> keys;
    WaitFor([&] {
        keys = Keys();
        keys.erase(keys.begin(), keys.begin() + static_cast<long>(std::min(mark, keys.size())));
        const auto plain = std::count_if(keys.begin(), keys.end(), [](const XevKey& k) { return !IsModifier(k); });
        return static_cast<size_t>(plain) >= count;
    });
    return keys;
}

std::string Xev::Typed(const std::vector<XevKey>& keys) {
    std::string typed;
    for (const XevKey& k : keys)
        if (k.press) typed += k.text;
    return typed;
}

bool Xev::IsModifier(const XevKey& key) {
    for (const char* name : {"Shift", "Control", "Alt", "Meta", "Super", "ISO_Level3"})
        if (key.keysym.rfind(name, 0) == 0) return true;
    return false;
}

bool Xev::SawFocusIn() const { return client_.Output().find("FocusIn event") != std::string::npos; }

size_t Xev::FocusEvents() const {
    const std::string out = client_.Output();
    size_t count = 0;
    for (const char* what : {"FocusIn event", "FocusOut event"})
        for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++count;
    return count;
}

// ---- xterm running cat ------------------------------------------------------------

CatTerm::CatTerm() {
    char templ[] = "/tmp/kf-cat.XXXXXX";
    dir_ = mkdtemp(templ);
    file_ = dir_ + "/typed";
    const std::string id_file = dir_ + "/windowid";
    client_ = new Client({"xterm", "-u8", "-geometry", "60x8+400+300", "-e", "sh", "-c",
                          "echo $WINDOWID > " + id_file + "; exec cat > " + file_},
                         {"LC_ALL=C.UTF-8"});
    WaitFor([&] {
        window_ = std::strtoul(ReadFile(id_file).c_str(), nullptr, 10);
        return window_ != 0;
    });
    if (!window_) throw std::runtime_error("xterm did not come up");
}

CatTerm::~CatTerm() {
    delete client_;
    WaitUntilLetGo(window_);  // the VT window goes with its top-level
    unlink(file_.c_str());
    unlink((dir_ + "/windowid").c_str());
    rmdir(dir_.c_str());
}

// ---- the display ----------------------------------------------------------------

Connection::Connection() : dpy_(XOpenDisplay(nullptr)) {
    if (!dpy_) throw std::runtime_error("cannot open the display (run under tests/x11/session.sh)");
}

Connection::~Connection() { XCloseDisplay(dpy_); }

::Window FocusedToplevel(::Display* dpy) {
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    if (focus == None || focus == PointerRoot) return None;
    return x11::ToplevelOf(dpy, focus);
}

void WaitForWindowManager(::Display* dpy) {
    // (Not merely a _NET_SUPPORTING_WM_CHECK on the root: a manager that has crashed
    // leaves it behind.)
    if (!x11::AskWindowManager(dpy).ewmh) return;
    // A round trip through the window manager: it answers _NET_REQUEST_FRAME_EXTENTS
    // for a window of ours with the property _NET_FRAME_EXTENTS, and handles its
    // events in order.
    const ::Window root = DefaultRootWindow(dpy);
    const ::Window probe = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom request = XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = probe;
    ev.xclient.message_type = request;
    ev.xclient.format = 32;
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy);
    WaitFor(
        [&] {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(dpy, probe, extents, 0, 4, False, AnyPropertyType, &type, &format, &items, &after,
                               &data);
            if (data) XFree(data);
            return type != None;
        },
        std::chrono::seconds(20));  // a manager busy with keymap changes can take seconds
    XDestroyWindow(dpy, probe);
    XSync(dpy, False);
}

// ---- other clients of the session -------------------------------------------------

KeyboardHolder::KeyboardHolder() {
    // Override-redirect, as a locker's or a menu's: no window manager gives it the focus.
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    window_ = XCreateWindow(c_, DefaultRootWindow(c_.dpy()), 0, 0, 40, 40, 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWOverrideRedirect, &attrs);
    // It sees the keys that its grab takes (a grab with owner_events False reports every
    // key event to its window, and only the events it selects).
    XSelectInput(c_, window_, KeyPressMask | KeyReleaseMask);
    XMapWindow(c_, window_);
    XSync(c_, False);
    const bool grabbed = WaitFor(
        [&] { return XGrabKeyboard(c_, window_, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess; });
    if (!grabbed) throw std::runtime_error("cannot grab the keyboard");
    XSync(c_, False);
}

KeyboardHolder::~KeyboardHolder() {
    XUngrabKeyboard(c_, CurrentTime);
    XDestroyWindow(c_, window_);
    XSync(c_, False);
}

size_t KeyboardHolder::KeysSeen() {
    XSync(c_, False);
    XEvent ev;
    while (XCheckWindowEvent(c_, window_, KeyPressMask | KeyReleaseMask, &ev)) ++keys_;
    return keys_;
}

WindowManager::WindowManager(bool replace) {
    char templ[] = "/tmp/kf-wm.XXXXXX";
    config_ = mkdtemp(templ);  // its own configuration home: nobody's own openbox settings apply
    Connection c;
    const ::Window old_check = x11::AskWindowManager(c).ewmh ? CheckWindow(c) : None;
    std::vector<std::string> argv{"openbox", "--sm-disable"};
    if (replace) argv.push_back("--replace");
    client_ = std::make_unique<Client>(argv, std::vector<std::string>{"XDG_CONFIG_HOME=" + config_});
    // Up once it has announced itself (a check window that is not the old one) and has
    // handled a request of ours: by then it has taken every window that was there.
    const bool up =
        WaitFor([&] { return x11::AskWindowManager(c).ewmh && CheckWindow(c) != old_check; }, std::chrono::seconds(20));
    if (!up) throw std::runtime_error("openbox did not come up");
    WaitForWindowManager(c);
}

WindowManager::~WindowManager() {
    client_.reset();
    rmdir(config_.c_str());
}

void WindowManager::Kill() {
    client_->Signal(SIGKILL);
    client_->WaitExit(std::chrono::seconds(5));
    Connection c;
    WaitFor([&] { return !x11::AskWindowManager(c).running; });
}

int WindowManager::WaitExit() { return client_->WaitExit(std::chrono::seconds(10)); }

::Window WindowManager::CheckWindow(::Display* dpy) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window check = None;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                           False, AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
        data && format == 32 && items == 1)
        check = static_cast<::Window>(*reinterpret_cast<const long*>(data));
    if (data) XFree(data);
    return check;
}

void WaitUntilLetGo(::Window window) {
    if (window == None) return;
    Connection c;
    x11::InstallErrorHandlers();
    WaitFor([&] {
        x11::ErrorTrap trap(c);
        XWindowAttributes attrs{};
        return !XGetWindowAttributes(c, window, &attrs);
    });
    WaitForWindowManager(c);
}

bool FocusAndWait(::Display* dpy, ::Window window) {
    // Whatever the window manager still has to do for a window mapped just now (give
    // it the focus) comes before the focus is set here.
    WaitForWindowManager(dpy);
    // The top-level is asked again each time: a window that has just been mapped may
    // not be managed (reparented, given WM_STATE) yet.
    return WaitFor([&] {
        const ::Window top = x11::ToplevelOf(dpy, window);
        if (FocusedToplevel(dpy) == top) return true;
        x11::FocusWindow(dpy, window, CurrentTime);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return FocusedToplevel(dpy) == top;
    });
}

std::vector<::Window> Children(::Display* dpy, ::Window window) {
    ::Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    std::vector<::Window> list;
    if (XQueryTree(dpy, window, &root, &parent, &children, &count)) list.assign(children, children + count);
    if (children) XFree(children);
    return list;
}

std::pair<int, int> Centre(::Display* dpy, ::Window window) {
    XWindowAttributes a{};
    XGetWindowAttributes(dpy, window, &a);
    int x = 0, y = 0;
    ::Window unused = None;
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), a.width / 2, a.height / 2, &x, &y, &unused);
    return {x, y};
}

void MoveTo(::Display* dpy, std::pair<int, int> at) {
    // xdotool's --sync waits for a motion, some 15 s in vain when the pointer is there
    // already.
    ::Window root = None, child = None;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &x, &y, &wx, &wy, &mask);
    if (std::make_pair(x, y) == at) return;
    RunProgram({"xdotool", "mousemove", "--sync", std::to_string(at.first), std::to_string(at.second)});
}

namespace {

// Every window at or below w whose WM_CLASS names the pad.
void CollectPadWindows(::Display* dpy, ::Window w, std::vector<::Window>* found) {
    XClassHint hint{};
    if (XGetClassHint(dpy, w, &hint)) {
        if (hint.res_name && std::string(hint.res_name) == "keyflick") found->push_back(w);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    for (::Window c : Children(dpy, w)) CollectPadWindows(dpy, c, found);
}

}  // namespace

namespace {

int PidOf(::Display* dpy, ::Window w) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    int pid = 0;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_PID", False), 0, 1, False, AnyPropertyType, &type, &format,
                           &items, &after, &data) == Success &&
        data && format == 32 && items == 1)
        pid = static_cast<int>(*reinterpret_cast<const long*>(data));
    if (data) XFree(data);
    return pid;
}

}  // namespace

PadWindows FindPadWindows(::Display* dpy, int pid) {
    std::vector<::Window> pads;
    CollectPadWindows(dpy, DefaultRootWindow(dpy), &pads);
    if (pid != 0) std::erase_if(pads, [&](::Window w) { return PidOf(dpy, w) != pid; });
    PadWindows found;
    // The frame is the top-level that belongs to no other (message boxes are transient
    // for it) and that a window manager may manage (the system menu's pull-down is
    // override-redirect).  Without a window manager it is a child of the root.
    for (::Window w : pads) {
        ::Window owner = None;
        XWindowAttributes attrs{};
        if (x11::ToplevelOf(dpy, w) == w && XGetWindowAttributes(dpy, w, &attrs) && !attrs.override_redirect &&
            !XGetTransientForHint(dpy, w, &owner))
            found.frame = w;
    }
    if (found.frame == None) return found;
    const std::vector<::Window> inner = Children(dpy, found.frame);
    if (inner.empty()) return found;
    found.area = inner[0];
    found.buttons = Children(dpy, found.area);
    std::sort(found.buttons.begin(), found.buttons.end());
    return found;
}

size_t CountPadWindows(::Display* dpy) {
    std::vector<::Window> pads;
    CollectPadWindows(dpy, DefaultRootWindow(dpy), &pads);
    return pads.size();
}

void AskToClose(::Display* dpy, ::Window toplevel) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = toplevel;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, toplevel, False, NoEventMask, &ev);
    XSync(dpy, False);
}

bool NoKeyDown(::Display* dpy) {
    char keys[32] = {};
    XQueryKeymap(dpy, keys);
    for (char k : keys)
        if (k) return false;
    return true;
}

}  // namespace kf::test
