// x11_text.h - the pad's texts as UTF-8 for Xft and for the window manager's
// properties: the shared conversion (platform/shared/pad_text.h), by its X11 names.
#pragma once

#include "platform/shared/pad_text.h"

namespace kf::x11 {

using kf::AppendUtf8;
using kf::Utf8FromPadText;

}  // namespace kf::x11
