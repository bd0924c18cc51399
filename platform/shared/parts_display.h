// parts_display.h - what a real display does by handing each operation to one of its
// parts, written once for the X11 and the Wayland display.
//
// A real display owns parts of the same names and jobs (x11_display.h,
// wayland_display.h): windows_, drawing_, boxes_, menu_, pointer_ and foreign_, and
// keeps its double-click metrics in double_click_time_ and double_click_distance_.
// PartsDisplay<Self> forwards to them; Self defines the rest (the screen, the frame's
// metrics, a new window, the input) and befriends PartsDisplay<Self>.
#pragma once

#include "platform/display.h"

namespace kf {

template <class Self>
class PartsDisplay : public Display {
public:
    ULONG DoubleClickTime() override { return self().double_click_time_; }
    LONG DoubleClickDistance() override { return self().double_click_distance_; }

    // A box is the boxes' alone; a frame takes its pull-down with it.
    void WindowDestroyed(HWND hwnd) override {
        if (self().boxes_.Forget(hwnd)) return;
        self().menu_.Forget(hwnd);
        self().windows_.Destroy(hwnd);
    }
    void WindowChanged(HWND hwnd) override { self().windows_.Changed(hwnd); }
    POINTL PlaceFrame(LONG w, LONG h) override { return self().windows_.PlaceFrame(w, h); }
    void FillRect(HWND hwnd, const RECTL& rect, LONG color) override { self().drawing_.FillRect(hwnd, rect, color); }
    void DrawButton(HWND hwnd) override { self().drawing_.DrawButton(hwnd); }
    void ShowMessageBox(HWND box) override { self().boxes_.Show(box); }
    void HideMessageBox(HWND box) override { self().boxes_.Hide(box); }

    POINTL PointerPos() override { return self().pointer_.Position(); }
    void SetCapture(HWND hwnd) override { self().pointer_.SetCapture(hwnd); }
    void SetPointer(HPOINTER ptr) override { self().pointer_.SetPointer(ptr); }
    HWND WindowAt(POINTL pt, bool children) override { return self().pointer_.WindowAt(pt, children); }

    bool IsForeign(HWND hwnd) override { return self().foreign_.IsForeign(hwnd); }
    bool PostForeign(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) override {
        return self().foreign_.PostForeign(hwnd, msg, mp1, mp2);
    }
    void FocusForeign(HWND hwnd) override { self().foreign_.FocusForeign(hwnd); }
    void FocusOurs(HWND toplevel) override { self().boxes_.Focus(toplevel); }

    void Sleep(ULONG ms) override { self().foreign_.Sleep(ms); }
    void Beep(USHORT hz, ULONG ms) override { self().foreign_.Beep(hz, ms); }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace kf
