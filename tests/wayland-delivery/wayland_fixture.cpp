/*
 * Runs a headless sway in a temporary directory, starts real clients on it and reads back what
 * they wrote there. Start has to succeed first: it sets the directory, the user and the IPC socket
 * path on which launching, messaging and reading all depend. Launch forks each process into that
 * directory as the chosen user, while Msg asks sway for its state through swaymsg. Readiness is
 * found by polling files and sway's tree up to a deadline. Stop kills the processes, deletes the
 * directory and clears the paths.
 */
#include "tests/wayland-delivery/wayland_fixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace kf::test {

namespace {

using Clock = std::chrono::steady_clock;

// The fixed output size lets tests use absolute coordinates, and without focus_follows_mouse a
// moving pointer does not change which view has the keyboard focus.
const char kConfig[] =
    "output HEADLESS-1 resolution 1280x800 position 0 0\n"
    "default_border none\n"
    "focus_follows_mouse no\n";

// Deletes depth first, since rmdir takes only an empty directory. lstat does not follow links, so
// a symbolic link to a directory is unlinked and its target stays untouched.
void RemoveTree(const std::string& path) {
    DIR* d = opendir(path.c_str());
    if (d) {
        while (dirent* e = readdir(d)) {
            if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
            const std::string child = path + "/" + e->d_name;
            struct stat st = {};
            if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                RemoveTree(child);
            else
                unlink(child.c_str());
        }
        closedir(d);
    }
    rmdir(path.c_str());
}

// Makes one shell word of any text: a quote inside closes the string, adds an escaped quote and
// opens it again, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

// On failure the directory, and perhaps a running sway, stay behind until Stop or the destructor;
// the log can still be read until then.
bool Sway::Start(std::string* why, bool xwayland) {
    char pattern[] = "/tmp/kf-wl-delivery.XXXXXX";
    if (!mkdtemp(pattern)) {
        *why = "no temporary directory";
        return false;
    }
    dir_ = pattern;
    uid_ = getuid();
    gid_ = getgid();
    if (uid_ == 0) {
        // An unset and an empty variable both fall back to nobody.
        const char* user = std::getenv("KEYFLICK_WAYLAND_TEST_USER");
        const passwd* pw = getpwnam(user && *user ? user : "nobody");
        if (!pw) {
            *why = "no unprivileged user to run sway as";
            return false;
        }
        uid_ = pw->pw_uid;
        gid_ = pw->pw_gid;
        if (chown(dir_.c_str(), uid_, gid_) != 0) {
            *why = "cannot give the runtime directory to the unprivileged user";
            return false;
        }
    }
    chmod(dir_.c_str(), 0700);
    {
        // The inner block closes the stream, so the whole configuration is on disk before sway is
        // launched.
        std::ofstream conf(dir_ + "/sway.conf");
        conf << kConfig << (xwayland ? "xwayland enable\n" : "xwayland disable\n");
    }
    if (uid_ != getuid() && chown((dir_ + "/sway.conf").c_str(), uid_, gid_) != 0) {
        *why = "cannot give the configuration to the unprivileged user";
        return false;
    }
    sway_ = Launch("sway", {"sway", "-c", dir_ + "/sway.conf"});
    clients_.clear();  // sway is stopped on its own, last
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < until) {
        // The socket's full name is not known beforehand, so the directory is searched for its
        // nine-character prefix until one turns up.
        if (swaysock_.empty()) {
            if (DIR* d = opendir(dir_.c_str())) {
                while (dirent* e = readdir(d))
                    if (!std::strncmp(e->d_name, "sway-ipc.", 9)) swaysock_ = dir_ + "/" + e->d_name;
                closedir(d);
            }
        }
        // The order matters: Msg needs the socket path. Ready means that the IPC answers and that
        // the Wayland socket exists too.
        if (!swaysock_.empty() && !Msg({"-t", "get_outputs"}).empty() && access(WaylandSocket().c_str(), F_OK) == 0)
            return true;
        int status = 0;
        // A sway that has ended is reaped here, and sway_ goes back to -1 so that Stop does not
        // signal a pid that is no longer ours.
        if (waitpid(sway_, &status, WNOHANG) == sway_) {
            sway_ = -1;
            *why = "sway ended at start: " + Read("sway.log");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    *why = "sway did not come up: " + Read("sway.log");
    return false;
}

// Clients go first, then sway. All are killed before the first wait, so they end side by side. A
// second call finds everything cleared and does nothing, which lets the destructor call it after
// an explicit Stop.
void Sway::Stop() {
    for (pid_t pid : clients_) kill(-pid, SIGKILL);
    for (pid_t pid : clients_) waitpid(pid, nullptr, 0);
    clients_.clear();
    if (sway_ > 0) {
        kill(-sway_, SIGTERM);
        const auto until = Clock::now() + std::chrono::seconds(3);
        // waitpid gives 0 while sway still runs, so it has up to three seconds to end by itself.
        while (waitpid(sway_, nullptr, WNOHANG) == 0 && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Reaches whatever is left in sway's process group, even when sway itself has already
        // gone; the wait below then returns at once.
        kill(-sway_, SIGKILL);
        waitpid(sway_, nullptr, 0);
        sway_ = -1;
    }
    if (!dir_.empty()) RemoveTree(dir_);
    dir_.clear();
    swaysock_.clear();
}

void Sway::EndClients() {
    for (pid_t pid : clients_) kill(-pid, SIGKILL);
    for (pid_t pid : clients_) waitpid(pid, nullptr, 0);
    clients_.clear();
    for (pid_t pid : sway_children_) kill(pid, SIGKILL);  // not ours to wait for: sway's
    sway_children_.clear();
    const auto until = Clock::now() + std::chrono::seconds(5);
    // Only views carry a pid in sway's tree, so its absence means that no window is left. A failed
    // Msg gives empty text and ends the wait as well.
    while (Msg({"-t", "get_tree"}).find("\"pid\"") != std::string::npos && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// An absolute path makes libwayland ignore the test process's own XDG_RUNTIME_DIR. The caller
// disconnects the display.
wl_display* Sway::Connect() const { return wl_display_connect(WaylandSocket().c_str()); }

// Built from nothing, so no variable of the test's session leaks in. SWAYSOCK is still absent when
// sway itself is launched.
std::vector<std::string> Sway::Environment() const {
    std::vector<std::string> env = {
        "HOME=" + dir_,          "XDG_RUNTIME_DIR=" + dir_, "PATH=/usr/bin:/bin",        "LANG=C.UTF-8",
        "WLR_BACKENDS=headless", "WLR_RENDERER=pixman",     "WLR_LIBINPUT_NO_DEVICES=1", "WAYLAND_DISPLAY=wayland-1"};
    if (!swaysock_.empty()) env.push_back("SWAYSOCK=" + swaysock_);
    return env;
}

// Each launch is a process group of its own, so that Stop ends the client with all
// that it started (foot's shell and cat).
pid_t Sway::Launch(const std::string& name, const std::vector<std::string>& argv) {
    std::vector<std::string> env = Environment();
    const std::string log = dir_ + "/" + name + ".log";
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        // Opened before the change of user, then handed over by fchown. The copies on 1 and 2
        // survive the exec, while this descriptor closes.
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (fchown(fd, uid_, gid_) != 0) _exit(126);
            dup2(fd, 1);
            dup2(fd, 2);
        }
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0) dup2(null, 0);
        if (getuid() != uid_) {
            // Groups must go before the user: after setuid the process may no longer change them.
            if (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0) _exit(126);
        }
        // The test's own directory may be closed to the unprivileged user (a checkout
        // under root's home): a shell started there could not run, so the clients start
        // in the runtime directory, which is theirs.
        if (chdir(dir_.c_str()) != 0) _exit(126);
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        // The program is looked up in the PATH of the test process; the PATH in envp only serves
        // the program once it runs.
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    // A failed fork must not be recorded: with pid -1, the later kill(-pid) would signal process
    // 1.
    if (pid > 0) {
        // Parent and child both set the group, so it exists whichever of them runs first.
        setpgid(pid, pid);
        clients_.push_back(pid);
    }
    return pid;
}

// The shell runs as the test's own user and environment, hence the socket in the command itself.
// Any non-zero exit status discards the output.
std::string Sway::Msg(const std::vector<std::string>& args) {
    // Appended piece by piece: "literal" + std::string trips a false -Wrestrict of GCC 12.
    std::string command = "SWAYSOCK=";
    command += Quoted(swaysock_);
    command += " swaymsg";
    for (const std::string& a : args) {
        command += ' ';
        command += Quoted(a);
    }
    command += " 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return {};
    std::string out;
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    return pclose(p) == 0 ? out : std::string();
}

pid_t Sway::Terminal(const std::string& name) {
    const std::string out = dir_ + "/" + name + ".out", ready = dir_ + "/" + name + ".ready";
    // The ready file appears only once the tty is raw, so keys sent after that are neither echoed
    // nor held back until a newline.
    const pid_t pid = Launch(name, {"foot", "-o", "workers=1", "-a", "kf-target", "-T", name, "sh", "-c",
                                    "stty raw -echo; : > " + Quoted(ready) + "; exec cat > " + Quoted(out)});
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (access(ready.c_str(), F_OK) != 0 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    WaitForView(name, true);
    return pid;
}

pid_t Sway::KeyViewer(const std::string& name) {
    const std::string out = dir_ + "/" + name + ".out";
    // Line buffering makes each event reach the file at once; output to a file would otherwise
    // wait for a full block.
    const pid_t pid = Launch(name, {"sh", "-c", "exec stdbuf -oL wev -f wl_keyboard:key > " + Quoted(out)});
    WaitForView("wev", true);
    return pid;
}

// Now and then (about one start in forty, loaded, with sway 1.10) sway never maps the
// window of an xev that XWayland has made: such an xev is ended and started again, three
// times at most.
bool Sway::X11KeyViewer(const std::string& name) {
    const std::string out = dir_ + "/" + name + ".out";
    const std::string pid_file = dir_ + "/" + name + ".pid", script = dir_ + "/" + name + ".sh";
    // A script of the user's, since sway reads ';' and '$' in a command as its own; xev
    // does not close on sway's kill, so its pid is kept to end it with the others.
    {
        std::ofstream sh(script);
        // exec keeps the shell's pid, so the number written first is xev's own.
        sh << "echo $$ > " << Quoted(pid_file) << "\nexec stdbuf -oL xev -event keyboard > " << Quoted(out) << "\n";
    }
    if (uid_ != getuid() && chown(script.c_str(), uid_, gid_) != 0) return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Without this, a failed attempt could read the pid of the one before.
        unlink(pid_file.c_str());
        if (Msg({"exec", "sh " + Quoted(script)}).empty()) return false;
        const bool there = WaitForView("Event Tester", true, std::chrono::seconds(10));
        // A missing file reads as 0, which the checks below leave out: kill with 0 would signal
        // the test's own process group.
        const pid_t pid = static_cast<pid_t>(std::atoi(Read(name + ".pid").c_str()));
        if (there) {
            if (pid > 0) sway_children_.push_back(pid);
            return true;
        }
        if (pid > 0) {  // not ours to wait for: sway's
            kill(pid, SIGKILL);
            const auto until = Clock::now() + std::chrono::seconds(5);
            // Signal 0 only asks whether the pid exists, which stays true until sway has reaped
            // it.
            while (kill(pid, 0) == 0 && Clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return false;
}

std::string Sway::Read(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text is tested at least once, even with no time left. After a timeout it may not satisfy
// pred, so callers check the result.
std::string Sway::WaitFor(const std::string& name, const std::function<bool(const std::string&)>& pred,
                          std::chrono::milliseconds timeout) const {
    const auto until = Clock::now() + timeout;
    std::string text = Read(name);
    while (!pred(text) && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        text = Read(name);
    }
    return text;
}

bool Sway::WaitForView(const std::string& title, bool present, std::chrono::milliseconds timeout) {
    // Matches the spacing of swaymsg's JSON and the whole title, which is inserted without JSON
    // escaping.
    const std::string needle = "\"name\": \"" + title + "\"";
    const auto until = Clock::now() + timeout;
    for (;;) {
        const bool there = Msg({"-t", "get_tree"}).find(needle) != std::string::npos;
        if (there == present) return true;
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace kf::test
