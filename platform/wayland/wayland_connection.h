// wayland_connection.h - the connection to the compositor: the registry and the globals
// that the display binds (wl_compositor, wl_shm, wl_seat with its pointer and keyboard,
// zwlr_layer_shell_v1, zxdg_output_manager_v1, wp_viewporter, the virtual pointer manager,
// every wl_output with its place, scale and logical size), which of the required globals
// the compositor lacks, and the platform's coordinates (origin bottom-left, y up) against
// Wayland's (top-left, y down).
//
// The pad shows on one output, the pad's output: the one the compositor put its frame
// on (its choice of the output the user works on), until the frame goes elsewhere; the
// first one announced until the frame is up.  Its logical size is the platform's
// screen.  The others count for the choice of the target, which covers every output.
#pragma once

#include "platform/widgets/geometry.h"

#include <functional>
#include <memory>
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
struct zwlr_virtual_pointer_manager_v1;
struct wp_fractional_scale_manager_v1;

namespace kf::wayland {

// The globals that the pad cannot do without, by their interface names.
// (on the wlroots path; wayland_path.h has the KWin path's)
extern const char* const (&kRequiredGlobals)[3];
// Those of kRequiredGlobals that `offered` (the interface names of a registry) lacks.
std::vector<std::string> MissingGlobals(const std::vector<std::string>& offered);
// "a, b and c"
std::string JoinNames(const std::vector<std::string>& names);

// A look at the compositor of $WAYLAND_DISPLAY (wayland-0 when unset), for the choice
// of display: whether one answers, and which required globals it lacks.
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

class Connection;

// One output of the compositor, while its global lasts.
struct Output {
    Connection* c = nullptr;
    uint32_t name = 0;  // the registry's name of its global
    wl_output* proxy = nullptr;
    zxdg_output_v1* xdg = nullptr;
    int x = 0, y = 0;     // its top-left corner in the compositor's layout, logical pixels
    bool placed = false;  // xdg-output has said where it lies (without it, x and y say nothing)
    Screen screen;        // its logical size and scale
    // internal: the listeners' state
    int mode_w = 0, mode_h = 0, scale = 1, transform = 0;
    int logical_w = 0, logical_h = 0;
    bool done = false;  // its first description is complete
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
    wl_output* output = nullptr;      // the pad's output's (null while the compositor has none)
    zwlr_layer_shell_v1* layer_shell = nullptr;
    zxdg_output_manager_v1* output_manager = nullptr;
    wp_viewporter* viewporter = nullptr;  // optional: the capture's overlay from one pixel
    // optional: the click of the target's choice is given back to the compositor
    zwlr_virtual_pointer_manager_v1* pointer_manager = nullptr;
    // optional: the frame drawn at the output's fractional scale (with a viewport)
    wp_fractional_scale_manager_v1* fractional = nullptr;
    Screen screen;                                 // the pad's output's
    std::vector<std::unique_ptr<Output>> outputs;  // in the order announced

    // The output of a proxy; null for one that has gone.
    Output* OutputOf(wl_output* proxy) const;
    // Makes the output of a proxy the pad's (the compositor put the frame there).
    void SetPadOutput(wl_output* proxy);
    std::vector<std::string> offered;  // every interface name of the registry
    Path path = Path::None;            // how the pad reaches other clients' windows

    // Called when the seat gains or loses its pointer or keyboard (the new proxies
    // are in pointer and keyboard; a lost one is already destroyed).
    std::function<void()> on_seat_change;
    // Called when the pad's output's size or scale changes after start-up, or the pad's
    // output is another one.
    std::function<void()> on_screen_change;
    // Called when an output comes or goes, or its place or size changes (after the
    // change; a proxy that went is already destroyed).  `pad_output_gone`: it was the
    // pad's, and the pad's output is now the first left (or none).
    std::function<void(bool pad_output_gone)> on_outputs_change;

    // The compositor has gone (a failed read, flush or dispatch): one line, status 1.
    [[noreturn]] void Lost() const;

    // internal: the listeners' state
    bool started = false;
    void SeatCapabilities(unsigned caps);
    void AddOutput(uint32_t name, uint32_t version);
    void RemoveGlobal(uint32_t name);
    void OutputDone(Output& o);

private:
    Output* pad_ = nullptr;
    int traced_x_ = 0, traced_y_ = 0;
    bool traced_ = false;
    void PadScreen();
};

}  // namespace kf::wayland
