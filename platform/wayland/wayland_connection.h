// wayland_connection.h - the connection to the compositor: the registry and the globals
// that the display binds (wl_compositor, wl_shm, wl_seat with its pointer and keyboard,
// zwlr_layer_shell_v1, zxdg_output_manager_v1, wp_viewporter, the first wl_output with its
// scale and logical size), which of the required globals the compositor lacks, and the
// platform's coordinates (origin bottom-left, y up) against Wayland's (top-left, y down).
//
// The pad shows on one output, the first that the compositor announces: its logical
// size is the platform's screen.
#pragma once

#include "platform/widgets/geometry.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/wayland/wayland_path.h"

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_pointer;
struct wl_keyboard;
struct wl_output;
struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct wp_viewporter;

namespace kf::wayland {

// The globals that the pad cannot do without on the wlroots path, by their interface
// names (wayland_path.h has the KWin path's).
extern const char* const (&kRequiredGlobals)[3];
// Those of kRequiredGlobals that `offered` (the interface names of a registry) lacks.
std::vector<std::string> MissingGlobals(const std::vector<std::string>& offered);
// "a, b and c"
std::string JoinNames(const std::vector<std::string>& names);

// A look at the compositor of $WAYLAND_DISPLAY (wayland-0 when unset), for the choice
// of display: whether one answers, and the path that its globals allow (wayland_path.h,
// with KEYFLICK_PATH).
struct CompositorProbe {
    bool connected = false;
    std::vector<std::string> missing;
    std::string why;
    bool fatal = false;
};
CompositorProbe ProbeCompositor();

// The output's logical size and scale, and its flip between the platform's y (up from
// the bottom edge) and Wayland's (down from the top edge): points and edges as on every
// display (platform/widgets/geometry.h).
struct Screen {
    int width = 1024, height = 768;  // logical pixels
    int scale = 1;                   // the output's integer scale: the buffers' scale
    widgets::YFlip Flip() const { return widgets::YFlip{height}; }
};

// Where the output lies in the compositor's layout (logical pixels), which the places of
// other clients' windows are given in: xdg-output's logical position; without
// xdg-output, wl_output's position where the scale is 1 (logical and physical pixels
// then agree).  Otherwise it is not known, and neither is the window under a point.
struct OutputPlace {
    int x = 0, y = 0;
    bool known = false;
};

class Connection {
public:
    // Connects to $WAYLAND_DISPLAY and binds the globals; on failure one line on
    // standard error and exit status 1.
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;    // while the seat has one
    wl_keyboard* keyboard = nullptr;  // while the seat has one
    wl_output* output = nullptr;
    zwlr_layer_shell_v1* layer_shell = nullptr;
    zxdg_output_manager_v1* output_manager = nullptr;
    zxdg_output_v1* xdg_output = nullptr;
    wp_viewporter* viewporter = nullptr;  // optional: the capture's overlay from one pixel
    Screen screen;
    OutputPlace place;
    std::vector<std::string> offered;  // every interface name of the registry
    Path path = Path::None;            // how the pad reaches other clients' windows

    // Called when the seat gains or loses its pointer or keyboard (the new proxies
    // are in pointer and keyboard; a lost one is already destroyed).
    std::function<void()> on_seat_change;
    // Called when the output's size or scale changes after start-up.
    std::function<void()> on_screen_change;

    // The compositor has gone (a failed read, flush or dispatch): one line, status 1.
    [[noreturn]] void Lost() const;

    // internal: the listeners' state
    int mode_w = 0, mode_h = 0, output_scale = 1, transform = 0;
    int logical_w = 0, logical_h = 0;
    int geometry_x = 0, geometry_y = 0, logical_x = 0, logical_y = 0;
    bool has_geometry = false, has_logical_position = false;
    bool started = false;
    void SeatCapabilities(unsigned caps);
    void OutputDone();
};

}  // namespace kf::wayland
