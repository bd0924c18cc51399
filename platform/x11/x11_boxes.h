// x11_boxes.h - the display's part for boxes: the core's message boxes, each a
// BoxWindow (x11_message_box.h), and the display's own notices (a failure of the
// display that the user must hear of, such as a pointer grab refused).
#pragma once

#include "platform/core/window_info.h"
#include "platform/shared/input_queue.h"

#include <X11/Xlib.h>

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/shared/code_page.h"
#include "platform/shared/end_signals.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_fonts.h"
#include "platform/x11/x11_message_box.h"
#include "platform/x11/x11_paint.h"
#include "platform/x11/x11_windows.h"

namespace kf::x11 {

class Boxes {
public:
    // keep_above: the boxes ask to be kept above other windows, as the frames do, so
    // that they stay above the pad.
    Boxes(const Connection& c, PaintKit& kit, Fonts& fonts, const CodePage& code_page, Windows& windows,
          bool keep_above, EndSignals& signals, InputQueue& queue);
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;

    void Show(HWND box);
    void Hide(HWND box);
    // Whether hwnd was a box (now gone); the core destroys its boxes as windows.
    bool Forget(HWND hwnd);
    void ShowNotice(const std::string& text);
    // The keyboard to a box, the only window of ours that takes it.
    void Focus(HWND toplevel);
    // The box or notice of an X window, with the core's handle in *hwnd (0 for a
    // notice); nullptr for none.
    BoxWindow* BoxOf(::Window xid, HWND* hwnd);
    // An event for a box or notice: handled (a dismissed box becomes BoxDismiss, a
    // dismissed notice goes); false when the event is for no box.
    bool Handle(const XEvent& ev);

private:
    const Connection& c_;
    PaintKit& kit_;
    Fonts& fonts_;
    const CodePage& code_page_;
    Windows& windows_;
    bool keep_above_;
    bool told_target_ = false;  // the prompt has said where the keys go (x11_desktop_path.h)
    EndSignals& signals_;
    InputQueue& queue_;
    std::map<HWND, std::unique_ptr<BoxWindow>> boxes_;
    std::deque<std::unique_ptr<BoxWindow>> notices_;  // the display's own boxes
};

}  // namespace kf::x11
