// x11_desktop_path.cpp - see x11_desktop_path.h.
#include "platform/x11/x11_desktop_path.h"

namespace kf::x11 {
namespace {
// Holds one process-wide pointer, null until set, handed back as it was stored.
DesktopKeys* in_use = nullptr;
}

void UseDesktopKeys(DesktopKeys* keys) { in_use = keys; }
DesktopKeys* DesktopKeysInUse() { return in_use; }

}  // namespace kf::x11
