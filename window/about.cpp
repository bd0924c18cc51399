// about.cpp - the About box of the system menu.
#include "model/show_msg.h"
#include "window/version.h"
#include "window/window.h"

namespace kf {
namespace {

constexpr const char kAboutText[] = "Keyflick v" KEYFLICK_VERSION
                                    "\n"
                                    "A pad of keystrokes for the window of your choice, by the Keyflick developers.";

}  // namespace

// The box belongs to the desktop, not to the pad, like the profile's messages.
void ShowAbout() { ShowMsg(HWND_DESKTOP, kAboutText); }

}  // namespace kf
