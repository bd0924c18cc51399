// x11_display.cpp - the X11 display object: opened on $DISPLAY at first use, with its
// settings, fonts, icon, double-click metrics and parts; TheDisplay() of this executable.
#include "platform/x11/x11_display.h"  // first: see there

#include <cstdio>

#include "platform/x11/x11_image.h"
#include "resources/bitmap_array.h"
#include "resources/resources.h"
#include "window/ids.h"

namespace kf::x11 {
namespace {

constexpr USHORT kIconId = kPadIcon;
constexpr long kDefaultDoubleClickTime = 400;   // ms
constexpr long kDefaultDoubleClickDistance = 5;  // pixels

const CodePage& CodePageFrom(const Settings& settings) {
    return CodePageOfSetting("X resource Keyflick.codePage", settings.Text("codePage", "").c_str());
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
      code_page_(CodePageFrom(settings_)),
      fonts_(c_, settings_),
      painter_(c_),
      pointer_(c_, windows_, boxes_, menu_, foreign_, queue_),
      windows_(c_, painter_, fonts_, code_page_, LoadIcon(), settings_.Flag("keepAbove", true), queue_),
      boxes_(c_, painter_, fonts_, code_page_, windows_, settings_.Flag("keepAbove", true), signals_, queue_),
      menu_(c_, painter_, fonts_, code_page_, double_click_time_, windows_, pointer_, queue_),
      drawing_(c_, painter_, fonts_, code_page_, windows_),
      foreign_(c_, settings_, code_page_, windows_, pointer_, signals_) {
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

// The parts go in the reverse of their order in the class, the connection last.
X11Display::~X11Display() = default;

// A new frame takes the pointer's shape.
void X11Display::WindowCreated(HWND hwnd) {
    if (::Window frame = windows_.Create(hwnd); frame != None) pointer_.FrameCreated(frame);
}

// A box is the boxes' alone; a frame takes its pull-down with it.
void X11Display::WindowDestroyed(HWND hwnd) {
    if (boxes_.Forget(hwnd)) return;
    menu_.Forget(hwnd);
    windows_.Destroy(hwnd);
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

Display& x11::TheX11Display() {
    static x11::X11Display display;
    return display;
}

// With the Wayland display beside it, keyflick's TheDisplay() is the choice's
// (platform/choice/chosen_display.cpp), which takes the place of this weak one; what
// links the X11 display alone (its tests) keeps this one.
#ifdef KEYFLICK_DISPLAY_CHOICE
__attribute__((weak))
#endif
Display& TheDisplay() {
    return x11::TheX11Display();
}

}  // namespace kf
