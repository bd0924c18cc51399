// wayland_boxes.h - the display's part for boxes: the core's message boxes, each a
// BoxWindow (wayland_message_box.h) with a surface of its own, and the keyboard for
// them.  (The X11 display's notices of its own failures have no counterpart: nothing
// that can fail here needs the user's word.)
#pragma once

#include <map>
#include <memory>

#include "platform/core/window_info.h"
#include "platform/shared/code_page.h"
#include "platform/shared/end_signals.h"
#include "platform/shared/input_queue.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_fonts.h"
#include "platform/wayland/wayland_message_box.h"
#include "platform/widgets/event.h"

namespace kf::wayland {

class Boxes {
public:
    Boxes(Connection& c, Fonts& fonts, const CodePage& code_page, EndSignals& signals, InputQueue& queue);
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;

    void Show(HWND box);
    void Hide(HWND box);
    // Whether hwnd was a box (now gone); the core destroys its boxes as windows.
    bool Forget(HWND hwnd);
    // The keyboard to a box: its surface takes it from when it is shown (exclusive).
    void Focus(HWND toplevel);
    void Present();

    // The box of a surface, with the core's handle in *hwnd; nullptr for none.
    BoxWindow* OfSurface(wl_surface* surface, HWND* hwnd);
    // The topmost box at a point of the output (y down), 0 for none.
    HWND BoxAt(int x, int y) const;
    // An event for the box of a surface (the pointer's in its coordinates; a key
    // without a box that has the keyboard goes to the topmost): a dismissed box
    // becomes BoxDismiss.
    void Handle(wl_surface* surface, const widgets::Event& ev);

private:
    Connection& c_;
    Fonts& fonts_;
    const CodePage& code_page_;
    EndSignals& signals_;
    InputQueue& queue_;
    std::map<HWND, std::unique_ptr<BoxWindow>> boxes_;
    std::vector<HWND> order_;  // as shown, the newest (topmost) last
};

}  // namespace kf::wayland
