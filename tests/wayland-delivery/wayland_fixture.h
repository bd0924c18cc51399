// wayland_fixture.h - a headless sway for the tests of the delivery, with real clients
// as targets.
//
// sway refuses to run as root: when the tests run as root, sway and its clients run
// as an unprivileged user ($KEYFLICK_WAYLAND_TEST_USER, else "nobody"), in a private
// runtime directory that this user owns (mode 0700) and that holds everything the
// clients read or write, since they may not be able to read the build tree.  The test
// process itself connects as root, which may enter that directory.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct wl_display;

namespace kf::test {

class Sway {
public:
    Sway() = default;
    ~Sway() { Stop(); }
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    // Starts the compositor (1280 x 800, XWayland only when asked) and waits until its
    // IPC answers; false, with the reason in *why, when it does not come up.
    bool Start(std::string* why, bool xwayland = false);
    void Stop();        // the compositor and every client it ran
    void EndClients();  // every client, and waits until sway shows no view

    const std::string& Dir() const { return dir_; }  // the runtime directory
    std::string WaylandSocket() const { return dir_ + "/wayland-1"; }
    const std::string& SwaySocket() const { return swaysock_; }
    // A new connection of the test process; null when there is none.
    wl_display* Connect() const;

    // Runs a command as the session's user with the session's environment, without
    // waiting for it; its output goes to Dir()/<name>.log.
    pid_t Launch(const std::string& name, const std::vector<std::string>& argv);
    // swaymsg with arguments; its standard output, empty on failure.
    std::string Msg(const std::vector<std::string>& args);

    // A terminal (foot) whose shell puts the tty in raw mode and copies what it
    // reads to Dir()/<name>.out; waits until the copy runs.  Its title is name.
    pid_t Terminal(const std::string& name);
    // wev, showing its key events in Dir()/<name>.out; waits until its window is there.
    pid_t KeyViewer(const std::string& name);
    // xev (an X11 client, through XWayland), showing its key events in Dir()/<name>.out,
    // run by sway itself, which knows the X display; false when its window did not come.
    bool X11KeyViewer(const std::string& name);

    std::string Read(const std::string& name) const;  // Dir()/<name>, empty when missing
    // Waits until pred holds for Dir()/<name>'s text (at most the timeout); the last text.
    std::string WaitFor(const std::string& name, const std::function<bool(const std::string&)>& pred,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const;
    // Waits until sway's tree shows (or no longer shows) a view with this title.
    bool WaitForView(const std::string& title, bool present,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

private:
    std::vector<std::string> Environment() const;

    std::string dir_, swaysock_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    pid_t sway_ = -1;
    std::vector<pid_t> clients_;
    std::vector<pid_t> sway_children_;  // clients that sway ran for us
};

}  // namespace kf::test
