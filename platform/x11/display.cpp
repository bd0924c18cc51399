// display.cpp - the X11 display object: opened on $DISPLAY at first use, with its
// settings, fonts, icon and double-click metrics; TheDisplay() of this executable.
#include "platform/x11/x11_display.h"  // first: see there

#include <cstdio>

#include "platform/x11/delivery.h"
#include "platform/x11/image.h"
#include "platform/x11/signals.h"
#include "resources/bitmap_array.h"
#include "resources/resources.h"
#include "window/ids.h"

namespace kf::x11 {
namespace {

constexpr USHORT kIconId = kPadIcon;
constexpr long kDefaultDoubleClickTime = 400;   // ms
constexpr long kDefaultDoubleClickDistance = 5;  // pixels

const CodePage& CodePageFrom(const Settings& settings) {
    std::string name = settings.Text("codePage", "");
    if (name.empty()) return DefaultCodePage();
    if (const CodePage* page = FindCodePage(name.c_str())) return *page;
    std::fprintf(stderr, "keyflick: X resource Keyflick.codePage: no code page \"%s\"; using %s\n", name.c_str(),
                 DefaultCodePage().name);
    return DefaultCodePage();
}

std::vector<long> LoadIcon() {
    ResourceData data;
    if (!FindResource(RT_POINTER, kIconId, &data)) return {};
    BitmapImage image;
    std::string error;
    if (!ReadBitmapArray(data.data, data.size, &image, &error)) {
        std::fprintf(stderr, "keyflick: icon %u: %s\n", kIconId, error.c_str());
        return {};
    }
    return IconProperty(image);
}

}  // namespace

X11Display::X11Display()
    : c_(OpenConnection()),
      settings_(c_.dpy),
      code_page_(&CodePageFrom(settings_)),
      fonts_(std::make_unique<Fonts>(c_, settings_)),
      painter_(std::make_unique<Painter>(c_)),
      icon_(LoadIcon()),
      pulldown_(std::make_unique<PullDown>(c_, *painter_, *fonts_)) {
    end_signal_fd_ = InstallEndSignals();
    // The desktop's settings win over the resources, which win over the defaults.
    DesktopSettings desktop = ReadXSettings(c_.dpy, c_.screen);
    double_click_time_ = static_cast<ULONG>(
        desktop.double_click_time > 0 ? desktop.double_click_time
                                      : settings_.Number("doubleClickTime", kDefaultDoubleClickTime, 1, 10000));
    double_click_distance_ = static_cast<LONG>(
        desktop.double_click_distance >= 0
            ? desktop.double_click_distance
            : settings_.Number("doubleClickDistance", kDefaultDoubleClickDistance, 0, 1000));
}

X11Display::~X11Display() {
    delivery_.reset();  // releases held keys and restores borrowed keycodes
    pulldown_.reset();
    boxes_.clear();
    notices_.clear();
    for (auto& entry : windows_)
        if (entry.second.kind == core::Kind::Frame) XDestroyWindow(c_.dpy, entry.second.xid);
    for (auto& entry : cursors_) XFreeCursor(c_.dpy, entry.second);
    if (arrow_ != None) XFreeCursor(c_.dpy, arrow_);
    painter_.reset();
    fonts_.reset();
    XCloseDisplay(c_.dpy);
}

}  // namespace kf::x11

// Named in the link options of kf_x11, so that this object (and with it TheDisplay,
// which kf_core calls) is in every link, whatever the order of the libraries.
extern "C" {
int kf_x11_display_anchor = 0;

// In builds with LeakSanitizer: fontconfig keeps a few bytes of its configuration
// file's parse for good (not ours to free); every other leak is still reported.
const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
const char* __lsan_default_options() { return "print_suppressions=0"; }
}

namespace kf {

Display& TheDisplay() {
    static x11::X11Display display;
    return display;
}

}  // namespace kf
