// x11_windows.h - the display's part for our windows: each window of ours that can be
// seen is an X window (the frame a top-level, the client and the push buttons its
// children), with its geometry, mapping and the frame's title and state.  It turns the
// server's news of the frames (configuration, mapping, exposure, the close request,
// the frame's destruction by another client) into Input records.
#pragma once

#include "platform/core/window_info.h"
#include "platform/shared/input_queue.h"

#include <X11/Xlib.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/shared/code_page.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_fonts.h"
#include "platform/x11/x11_paint.h"

namespace kf::x11 {

// One window of ours that has an X window.
struct XWin {
    HWND hwnd = 0;
    core::Kind kind{};
    ::Window xid = None;
    Box asked{0, 0, 0, 0};  // the geometry last requested: a frame's in the pad's pixels, a child's in the server's
    Box known{0, 0, 0, 0};  // frames: the geometry last reported by the server, in the pad's pixels
    bool known_valid = false;
    bool mapped = false;
    bool iconic = false;  // frames: iconified by us or by the window manager
    bool gone = false;    // frames: destroyed by another client, children and all
    std::string title;    // frames: the title last set
    bool titled = false;  // frames: a title has been set (an empty one too)
    bool placed = false;  // frames drawn by the display: placed by it (x11_own_frame.cpp)
};

class Windows {
public:
    // icon: _NET_WM_ICON of the frames, empty for none; keep_above: the frames ask the
    // window manager to keep them above other windows; fonts: to measure the titles.
    Windows(const Connection& c, PaintKit& kit, Fonts& fonts, const CodePage& code_page, std::vector<long> icon,
            bool keep_above, InputQueue& queue);
    ~Windows();  // destroys the frames, and with them every child
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    // The X window of a window the core made: the frame's X window when it is a frame
    // (for the pointer's shape), else None.
    ::Window Create(HWND hwnd);
    void Destroy(HWND hwnd);
    void Changed(HWND hwnd);
    POINTL PlaceFrame(LONG w, LONG h) const;
    void SyncFrames();  // the deferred changes of the frames, before waiting

    XWin* Find(HWND hwnd);
    HWND HandleOf(::Window xid) const;  // 0 for a window that is not ours
    HWND FrameOf(HWND hwnd) const;      // the frame a window lies in, 0 for none
    // Calls f(const XWin&) for each frame.
    template <typename F>
    void ForEachFrame(F f) const {
        for (const auto& entry : windows_)
            if (entry.second.kind == core::Kind::Frame) f(entry.second);
    }

    void OnExpose(const XExposeEvent& ev);
    void OnConfigure(const XConfigureEvent& ev);
    void OnClientMessage(const XClientMessageEvent& ev);
    void OnMap(const XMapEvent& ev);
    void OnUnmap(const XUnmapEvent& ev);
    // Another client destroyed a frame (xdotool windowclose, a task bar): the pad ends as
    // on the window manager's close request.
    void OnDestroy(const XDestroyWindowEvent& ev);
    // Whether the event says that one of our frames is to end: the close request, or its
    // destruction.
    bool EndsAFrame(const XEvent& ev) const;

private:
    Box LogicalGeometryOf(const core::WindowView& view) const;
    Box GeometryOf(const core::WindowView& view) const;
    void SyncChild(XWin& w, const core::WindowView& view);
    void SyncFrame(XWin& w, const core::WindowView& view);
    void WithdrawFrame(XWin& w);
    void ShowFrame(XWin& w, const Box& g, bool iconic);
    void AskFor(XWin& w, const Box& g, unsigned changes);
    void FollowMinimized(XWin& w, bool minimized);
    // x11_frame_hints.cpp
    ::Window CreateFrameWindow(const core::WindowView& view);
    void SetTitle(XWin& w, const char* text);
    void SetSizeHints(::Window xid, int w, int h);
    void SetStates(::Window xid);
    int TitleRoom(const std::string& title);

public:
    // x11_own_frame.cpp: the frame that the display draws itself, where no window
    // manager decorates it.
    bool DrawsOwnFrame() const;
    void PaintOwnFrame(const XWin& w);
    void PlaceOwnFrame(const XWin& w, int width);  // before its first map
    // The control of the strip (core::Kind::SysMenu) under a point of the frame's own X
    // window (pixels), with its box there; core::Kind::NotOurs elsewhere.
    core::Kind OwnFrameControlAt(const XWin& w, int x, int y, Box* box) const;
    // Whether the frame drawn by the display shows a control of that kind.  A dock window
    // cannot be minimized under mutter (and would have no task bar entry to come back
    // from), so the strip shows no minimize control there.
    static bool OwnFrameShows(core::Kind kind) { return kind != core::Kind::MinMax; }

private:
    const Connection& c_;
    PaintKit& kit_;
    Fonts& fonts_;
    const CodePage& code_page_;
    std::vector<long> icon_;
    bool keep_above_;
    InputQueue& queue_;
    std::unordered_map<HWND, XWin> windows_;
    std::unordered_map<::Window, HWND> by_xid_;
};

// The changes of a shown frame to ask the server for (CWX | CWY, CWWidth | CWHeight):
// only what differs from both the server's last word and our last request, so that a
// ConfigureNotify that reports an older request does not start a tug of war.
unsigned FrameChangesToAsk(const XWin& w, const Box& wanted);

}  // namespace kf::x11
