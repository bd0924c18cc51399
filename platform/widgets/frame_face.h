// frame_face.h - the frame as a display draws it where no window manager decorates it
// (a layer surface on Wayland, a dock window on GNOME's XWayland): a dark border, the
// title strip in the highlight colour with the title centred, the system-menu control
// at its left (a bar, as the platform's) and the minimize control at its right (a small
// square at the bottom), each where the core laid it out from the display's metrics.
#pragma once

#include <string>

#include "platform/core/window_info.h"
#include "platform/widgets/geometry.h"
#include "platform/widgets/look.h"
#include "platform/widgets/painter.h"

namespace kf::widgets {

// The frame's face, and a dark line one unit of the painter wide round it.
void FrameBorder(Painter& painter, const Box& whole);

// One of the frame's controls in its box: the title strip with the title (UTF-8), the
// system-menu control or the minimize control; any other kind draws nothing.
void FrameControl(Painter& painter, const Font* font, core::Kind kind, const Box& box, const std::string& title);

}  // namespace kf::widgets
