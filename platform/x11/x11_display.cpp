// x11_display.cpp - the X11 display object: opened on $DISPLAY at first use, with its
// settings, fonts, icon, double-click metrics and parts.
#include "platform/x11/x11_display.h"

#include <cstdio>

#include "platform/x11/x11_image.h"
#include "resources/bitmap_array.h"
#include "resources/resources.h"
#include "window/ids.h"

namespace kf::x11 {
namespace {

constexpr USHORT kIconId = kPadIcon;
constexpr long kDefaultDoubleClickTime = 400;    // ms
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
    double_click_distance_ =
        static_cast<LONG>(desktop.double_click_distance >= 0
                              ? desktop.double_click_distance
                              : settings_.Number("doubleClickDistance", kDefaultDoubleClickDistance, 0, 1000));
}

// The parts go in the reverse of their order in the class, the connection last.
X11Display::~X11Display() = default;

// A new frame takes the pointer's shape.
void X11Display::WindowCreated(HWND hwnd) {
    if (::Window frame = windows_.Create(hwnd); frame != None) pointer_.FrameCreated(frame);
}

}  // namespace kf::x11

namespace kf {

Display& x11::TheX11Display() {
    static x11::X11Display display;
    return display;
}

}  // namespace kf
