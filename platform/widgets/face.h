// face.h - the platform's bevelled face, its centred text, and the push button drawn
// with them: the look that the buttons, the pull-down, the boxes and (on Wayland) the
// frame share.
#pragma once

#include <string>

#include "platform/widgets/geometry.h"
#include "platform/widgets/look.h"
#include "platform/widgets/painter.h"

namespace kf::widgets {

// The fill, a dark outline, and a raised (or, pressed, sunken) bevel: light above and
// left, shadow below and right, swapped when pressed.  Each ring is one unit of the
// painter wide, so that the lines stay sharp at any scale.
void Bevel(Painter& painter, const Box& box, bool pressed);

// UTF-8 text centred in the box, cut to it.
void CentredText(Painter& painter, const Font* font, const std::string& utf8, const Box& box, Shade color);

// A push button filling the box: the bevel and the label centred inside it in the
// button's font, one pixel of the pad down and right while the button is held down.
void ButtonFace(Painter& painter, const Box& box, const Font* font, const std::string& label, bool pressed);

}  // namespace kf::widgets
