// message_box.h - a message box as a widget: the caption, a warning sign, the text
// wrapped to the box, and an OK button that a click (press, and release over it) or
// Enter, Esc or the space bar dismisses.  The button looks pressed while mouse button 1
// that went down on it holds it and the pointer is over it.  A display whose boxes no
// window manager decorates has the box draw its own frame: a raised bevel and the
// caption in a strip along its top.
#pragma once

#include <string>
#include <vector>

#include "platform/widgets/event.h"
#include "platform/widgets/painter.h"

namespace kf::widgets {

class MessageBox {
public:
    struct Outcome {
        bool dismissed = false;
        bool repaint = false;
    };

    // Laid out as the painter measures, for a screen screen_w wide (a text is wrapped
    // to at most 420 pixels of the pad, less on a narrow screen).  own_frame: the box
    // draws its bevel and its caption's strip.
    MessageBox(Painter& measure, const Font* font, std::string caption, const std::string& text, int screen_w,
               bool own_frame);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const Box& Ok() const { return ok_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Pressed() const { return pressed_ && over_ok_; }  // the OK button looks pressed

    void Paint(Painter& painter) const;
    Outcome Handle(const Event& ev);

private:
    void PaintIcon(Painter& painter) const;
    int LineHeight(Painter& painter) const;

    const Font* font_;
    std::string caption_;
    bool own_frame_;
    std::vector<std::string> lines_;
    int top_ = 0;  // where the content begins: below the caption's strip, if any
    int width_ = 0, height_ = 0;
    Box ok_;
    bool pressed_ = false;  // mouse button 1 went down on OK
    bool over_ok_ = false;  // and the pointer is still over it
};

}  // namespace kf::widgets
