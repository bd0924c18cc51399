// ids.h - the numbers that name the pad's windows, commands and resources, and the
// style of its frame.  The pad uses them; the simulated display's trace and dump, the
// X11 display's window icon and the tests name the same things by them.
#pragma once

#include "platform/pm.h"

namespace kf {

// Push button n (1 to kMaxButton) has the window id 100 + n, and pressing it sends
// the command 100 + n.
constexpr USHORT kFirstButtonId = 100;

// Resources built into the executable (resources/): the cross-hair of target
// selection and the frame's icon.
constexpr USHORT kSelectionPointer = 200;
constexpr USHORT kPadIcon = 201;

// The pad's items in the system menu.
constexpr USHORT kCmdAbout = 300;         // "~About"
constexpr USHORT kCmdTargetWindow = 301;  // "~Target Another Window"

// The frame: title bar, system menu, sizing border, minimize button, placed by the
// shell, in the task list, with an icon; no maximize button, no menu bar (0x4C1B).
constexpr ULONG kPadFrameFlags =
    FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON;

}  // namespace kf
