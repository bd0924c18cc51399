// command_line.cpp - the options of keyflick and its usage text.
#include "cli/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace kf::cli {
namespace {

// A profile argument: "-" is standard input, every other name stands as it is.
std::string ProfileName(const char* arg) { return std::strcmp(arg, "-") == 0 ? kStandardInput : arg; }

// The error text carries neither the program's name nor a line end: main prints "keyflick: "
// before it, then a newline and the usage.
CommandLine Misuse(std::string error) {
    CommandLine cl;
    cl.action = Action::Misuse;
    cl.error = std::move(error);
    return cl;
}

}  // namespace

// Only argv[1] is tested for an option, so "keyflick a --help" runs the pad with profile a. The
// result starts as RunPad with an empty profile, and each branch fills in just what its action
// needs.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine cl;
    // This also covers an argc of 0, where argv[1] must not be read.
    if (argc < 2) return cl;
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0) {
        cl.action = Action::Help;
    } else if (std::strcmp(first, "--version") == 0) {
        cl.action = Action::Version;
    } else if (std::strcmp(first, "--check") == 0) {
        int i = 2;
        // One "--" is skipped here, so "--check -- -a b" moves i from 2 to 3 and checks "-a" and
        // "b". A second "--" would be taken as a profile name.
        if (i < argc && std::strcmp(argv[i], "--") == 0) ++i;
        // Check thus always has at least one name; CheckProfiles would report an empty list as
        // kNoBox.
        if (i >= argc) return Misuse("--check needs the name of a profile");
        cl.action = Action::Check;
        for (; i < argc; ++i) cl.profiles.push_back(ProfileName(argv[i]));
    } else if (std::strcmp(first, "--") == 0) {
        if (argc > 2) cl.profile = ProfileName(argv[2]);
    } else if (first[0] == '-' && first[1] != '\0') {
        return Misuse(std::string("unknown option \"") + first + "\"");
    } else {
        // A lone "-" arrives here and becomes standard input. An empty argument does too, and
        // leaves the profile empty, which means the built-in buttons.
        cl.profile = ProfileName(first);  // the pad ignores the arguments after it
    }
    return cl;
}

namespace {

// The documents beside the installed program: PREFIX/share/doc/keyflick for PREFIX/bin,
// wherever the package or cmake --install put it; the package's place when the program
// runs from elsewhere (a build tree).
std::string DocumentDirectory() {
    char exe[4096];
    // readlink writes no terminator, so the string below is built from the count n.
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string path(exe, static_cast<size_t>(n));
        // The last "/bin/" counts: /opt/bin/kf/bin/keyflick gives the prefix /opt/bin/kf.
        size_t bin = path.rfind("/bin/");
        std::string docs = bin == std::string::npos ? "" : path.substr(0, bin) + "/share/doc/keyflick";
        struct stat st;
        // A prefix without this directory falls through to the fixed path, as does a program
        // outside any bin.
        if (!docs.empty() && ::stat(docs.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return docs;
    }
    return "/usr/share/doc/keyflick";
}

}  // namespace

std::string Usage() {
    return "usage: keyflick [PROFILE]            the pad, with the buttons of PROFILE or its own\n"
           "       keyflick -- PROFILE           the same, for a PROFILE whose name starts with '-'\n"
           "       keyflick --check PROFILE...   read each PROFILE as the pad does; say what is wrong\n"
           "       keyflick --help | --version\n"
           "PROFILE \"-\" is standard input.  A PROFILE named without a directory is looked for\n"
           "in the current directory and along DPATH, then along PATH.\n"
           "\n"
           "Environment:\n"
           "  WAYLAND_DISPLAY, DISPLAY  the display: the Wayland compositor when it offers what\n"
           "                            the pad needs, else the X display\n"
           "  KEYFLICK_DISPLAY          x11 or wayland: that display and no other\n"
           "  KEYFLICK_PATH             wlroots or kwin (Wayland), gnome (GNOME's remote desktop\n"
           "                            portal) or x11: that way\n"
           "  DPATH, PATH               where a PROFILE named without a directory is found\n"
           "  KEYFLICK_CODE_PAGE        Wayland: the code page of the profile's text (on X11\n"
           "                            the X resource Keyflick.codePage); --check reads it too\n"
           "  GDK_SCALE                 X11: the desktop's scale where Xft.dpi is not set\n"
           "\n"
           "Documentation: man keyflick, man keyflick-sim, " +
           DocumentDirectory() + "/\n";
}

}  // namespace kf::cli
