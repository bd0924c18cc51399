// x11_connection.cpp - opening the display.
#include "platform/x11/x11_connection.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_scale.h"
#include "platform/x11/x11_settings.h"

namespace kf::x11 {
namespace {

// XInternAtoms fills Atoms by position, so the names must stand in the order of its members.
const char* const kAtomNames[] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "WM_STATE",
    "UTF8_STRING",
    "_NET_WM_NAME",
    "_NET_WM_ICON_NAME",
    "_NET_WM_PID",
    "_NET_WM_ICON",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_STATE",
    "_NET_WM_STATE_MODAL",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_MOVERESIZE",
    "_NET_ACTIVE_WINDOW",
    "_MOTIF_WM_HINTS",
};
// Compares only the sizes: a missing name stops the build, but two names swapped pass unnoticed.
static_assert(std::size(kAtomNames) * sizeof(Atom) == sizeof(Atoms), "one name for each member of Atoms");

// An unset DISPLAY and an empty one get the same message; a name that fails to open is quoted.
// Either way the process ends with status 1, so OpenConnection goes on only with an open display.
[[noreturn]] void NoDisplay() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0')
        std::fprintf(stderr,
                     "keyflick: no X display (DISPLAY is not set); to run it under a virtual display: "
                     "xvfb-run -a -s '-screen 0 1024x768x24' keyflick [PROFILE]\n");
    else
        std::fprintf(stderr,
                     "keyflick: cannot open the X display \"%s\"; to run it under a virtual display: "
                     "xvfb-run -a -s '-screen 0 1024x768x24' keyflick [PROFILE]\n",
                     name);
    std::exit(1);
}

}  // namespace

Connection OpenConnection() {
    Connection c;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') NoDisplay();
    c.dpy = XOpenDisplay(nullptr);
    if (c.dpy == nullptr) NoDisplay();
    // Installed ahead of the settings and atom requests below, so that errors from those meet
    // these handlers.
    InstallErrorHandlers();
    c.screen = DefaultScreen(c.dpy);
    // These values come from what the server sent at connection time and cost no round trip; width
    // and height are in pixels.
    c.root = RootWindow(c.dpy, c.screen);
    c.visual = DefaultVisual(c.dpy, c.screen);
    c.colormap = DefaultColormap(c.dpy, c.screen);
    c.depth = DefaultDepth(c.dpy, c.screen);
    c.width = DisplayWidth(c.dpy, c.screen);
    c.height = DisplayHeight(c.dpy, c.screen);
    c.scale = DesktopResolution(c.dpy, c.screen, Settings(c.dpy)).scale;
    // False creates atoms that the server does not know yet, where True would give None for them.
    // One call asks for all the names together instead of waiting for a reply to each.
    XInternAtoms(c.dpy, const_cast<char**>(kAtomNames), static_cast<int>(std::size(kAtomNames)), False,
                 reinterpret_cast<Atom*>(&c.atoms));
    return c;
}

}  // namespace kf::x11
