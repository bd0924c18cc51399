// wayland_path.cpp - the rules of the choice between the wlroots and the KWin path.
#include "platform/wayland/wayland_path.h"

#include <unistd.h>

#include <climits>

namespace kf::wayland {

const char* const kWlrootsGlobals[3] = {"zwlr_layer_shell_v1", "zwlr_foreign_toplevel_manager_v1",
                                        "zwp_virtual_keyboard_manager_v1"};
// ChoosePath takes the layer shell from index 0, and Lacks accepts only arrays of three names:
// keep the order, and change the size in every place at once.
const char* const kKwinGlobals[3] = {"zwlr_layer_shell_v1", "org_kde_plasma_window_management",
                                     "org_kde_kwin_fake_input"};

namespace {

// Globals that KWin offers every client and no wlroots compositor does (sway offers
// KDE's server-side decoration global too, so that one proves nothing).
const char* const kKwinMarks[] = {"org_kde_plasma_virtual_desktop_management", "kde_output_device_v2",
                                  "org_kde_plasma_shell", "kde_output_management_v2"};

// Compares the text of the names, whole and case-sensitive; the versions of the globals play no
// part.
bool Offers(const std::vector<std::string>& offered, const char* name) {
    for (const std::string& o : offered)
        if (o == name) return true;
    return false;
}

// Keeps the order of the table; an empty result means that the path can be taken whole.
std::vector<std::string> Lacks(const std::vector<std::string>& offered, const char* const (&globals)[3]) {
    std::vector<std::string> missing;
    for (const char* name : globals)
        if (!Offers(offered, name)) missing.emplace_back(name);
    return missing;
}

std::string GrantLine(const std::string& executable) {
    return "KWin gave this program (" + (executable.empty() ? std::string("keyflick") : executable) +
           ") no access to other windows' keys: an installed .desktop entry must name this path in Exec and "
           "list org_kde_kwin_fake_input and org_kde_plasma_window_management in X-KDE-Wayland-Interfaces "
           "(see \"KDE Plasma\" in the manual)";
}

}  // namespace

// One mark is enough, and none of them is a restricted global, so this holds without the grant
// too.
bool IsKwin(const std::vector<std::string>& offered) {
    for (const char* mark : kKwinMarks)
        if (Offers(offered, mark)) return true;
    return false;
}

// An unforced choice tries wlroots first, so a compositor that offers both sets whole gets
// Path::Wlroots. With "kwin" forced on a compositor that has only the wlroots set, missing holds
// the two org_kde names, fatal is true and why stays empty, as IsKwin is false.
PathChoice ChoosePath(const std::vector<std::string>& offered, const char* forced, const std::string& executable) {
    PathChoice c;
    // Unset and empty become the same here: no path is forced.
    const std::string want = forced != nullptr ? forced : "";
    const std::vector<std::string> wlroots = Lacks(offered, kWlrootsGlobals);
    const std::vector<std::string> kwin = Lacks(offered, kKwinGlobals);
    // KWin without the grant: the layer shell is there, the two restricted globals not.
    const bool ungranted = IsKwin(offered) && !kwin.empty() && Offers(offered, kKwinGlobals[0]);
    // Unforced, this branch is entered only with nothing missing, so fatal can come out true only
    // for a forced path.
    if (want == "wlroots" || (want.empty() && wlroots.empty())) {
        c.missing = wlroots;
        c.path = wlroots.empty() ? Path::Wlroots : Path::None;
        c.fatal = !wlroots.empty();
        return c;
    }
    if (want == "kwin" || (want.empty() && kwin.empty())) {
        c.missing = kwin;
        c.path = kwin.empty() ? Path::Kwin : Path::None;
        c.fatal = !kwin.empty();
        // ungranted implies that something is missing, so this line is reached only when kwin was
        // forced.
        if (ungranted) c.why = GrantLine(executable);
        return c;
    }
    // Any other value ends here, "KWin" in capitals included. missing stays empty, since no known
    // path was asked for.
    if (!want.empty()) {
        c.why = "KEYFLICK_PATH=" + want + ": not a way of the pad's on Wayland (wlroots or kwin)";
        c.fatal = true;
        return c;
    }
    // Nothing forced and neither path whole: path stays None but fatal stays false, which leaves
    // the caller free to use another display. Ungranted KWin is told about the grant, any other
    // compositor what it lacks for wlroots.
    if (ungranted) {
        c.missing = kwin;
        c.why = GrantLine(executable);
    } else {
        c.missing = wlroots;
    }
    return c;
}

const char* PathName(Path path) {
    switch (path) {
    case Path::Wlroots: return "wlroots";
    case Path::Kwin: return "kwin";
    case Path::None: break;
    }
    return "none";
}

std::string OwnExecutable() {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the count; a failure gives
    // -1 and so "", for which GrantLine puts "keyflick".
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

}  // namespace kf::wayland
