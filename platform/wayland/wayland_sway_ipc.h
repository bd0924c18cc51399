// wayland_sway_ipc.h - what sway's IPC tells and does that Wayland itself does not: the
// view at a point of the screen, whether a view is hidden in the scratchpad (sway's
// way of minimizing, which foreign-toplevel management does not report), and the focus
// given to a view by its container id.
//
// No Wayland client sees where other clients' windows are.  sway tells any client on
// its IPC socket ($SWAYSOCK) the tree of its containers with their rectangles, which
// is enough to find the view under the pointer without touching the focus.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kf::wayland {

class Json;

// A view of sway's tree: its container id and what it shows of itself.
struct SwayView {
    int64_t con_id = 0;  // 0: none
    std::string app_id;  // the Wayland app_id, or the X11 class of an XWayland view
    std::string title;
};

// The visible view at a point of sway's layout (the space that all outputs share, in
// logical pixels, y down: an output's rectangle is its place there), in a tree that
// get_tree gave: on the output that holds the point, in the workspace it shows, a
// full-screen view first, then the floating ones from the top down, then the tiled
// ones.  None (con_id 0) over the desktop or off every output.
SwayView SwayViewAt(const Json& tree, int64_t x, int64_t y);
// Whether the container lies in sway's scratchpad, hidden (the workspace
// "__i3_scratch"); one that the scratchpad shows lies on a workspace of an output.
bool SwayHidden(const Json& tree, int64_t con_id);
// The container id of the view that has the focus (sway's "focused"), 0 for none.
int64_t SwayFocused(const Json& tree);

class SwayIpc {
public:
    // The socket that $SWAYSOCK names; Available() is false without one.
    SwayIpc();
    ~SwayIpc();
    SwayIpc(const SwayIpc&) = delete;
    SwayIpc& operator=(const SwayIpc&) = delete;

    bool Available() const { return !path_.empty(); }

    // The view at a point of the layout (SwayViewAt over a fresh tree); none when sway
    // cannot be asked.
    SwayView ViewAt(int64_t x, int64_t y);
    // Gives the view of the container the focus ("[con_id=N] focus"); false when sway
    // says it could not (the container has gone) or cannot be asked.
    bool Focus(int64_t con_id);
    // SwayHidden and SwayFocused over a fresh tree; false and 0 when sway cannot be asked.
    bool Hidden(int64_t con_id);
    int64_t Focused();

private:
    enum : uint32_t { kRunCommand = 0, kGetTree = 4 };
    bool Ask(uint32_t type, std::string_view payload, std::string* reply);
    bool Connect();
    void Close();

    std::string path_;
    int fd_ = -1;
};

}  // namespace kf::wayland
