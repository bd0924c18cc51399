// wayland_display.cpp - the Wayland display object: connected to $WAYLAND_DISPLAY at
// first use, with its code page, fonts, double-click metrics and parts.
#include "platform/wayland/wayland_display.h"

#include <cstdio>
#include <cstdlib>

namespace kf::wayland {
namespace {

constexpr long kDefaultDoubleClickTime = 400;    // ms
constexpr long kDefaultDoubleClickDistance = 5;  // pixels

// Wayland has no X resources: the code page comes from KEYFLICK_CODE_PAGE, else 850.
const CodePage& CodePageFromEnvironment() {
    return CodePageOfSetting("KEYFLICK_CODE_PAGE", std::getenv("KEYFLICK_CODE_PAGE"));
}

}  // namespace

WaylandDisplay::WaylandDisplay()
    : code_page_(CodePageFromEnvironment()),
      double_click_time_(kDefaultDoubleClickTime),
      double_click_distance_(kDefaultDoubleClickDistance),
      pointer_(c_, windows_, boxes_, menu_, foreign_, queue_, habits_),
      windows_(c_, fonts_, code_page_, queue_),
      boxes_(c_, fonts_, code_page_, signals_, queue_),
      menu_(c_, fonts_, code_page_, double_click_time_, pointer_, queue_),
      keyboard_(c_, boxes_, menu_),
      drawing_(fonts_, code_page_, windows_),
      foreign_(c_.display, signals_, code_page_, c_.path) {
    c_.on_seat_change = [this] {
        pointer_.Attach();
        keyboard_.Attach();
    };
    c_.on_screen_change = [this] { windows_.ScreenChanged(); };
    c_.on_outputs_change = [this](bool pad_output_gone) {
        pointer_.OutputsChanged();
        if (pad_output_gone) windows_.PadOutputGone();
    };
    pointer_.Choice().pointer_focus = [this] { return pointer_.Focus(); };
    pointer_.Choice().keyboard_focus = [this] { return keyboard_.Focus(); };
    // The seat's first capabilities came before the parts were there.
    c_.on_seat_change();
}

// The parts go in the reverse of their order in the class, the connection last.
WaylandDisplay::~WaylandDisplay() = default;

Display& TheWaylandDisplay() {
    static WaylandDisplay display;
    return display;
}

}  // namespace kf::wayland
