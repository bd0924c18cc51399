// core_fixture.h - a small program of our own on the simulated display: a registered
// class whose procedure records every message and may be given extra behaviour by a
// case, a standard frame around it, and the message loop.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/window_info.h"
#include "platform/pm.h"
#include "platform/sim/sim.h"
#include "window/ids.h"

inline bool operator==(const RECTL& a, const RECTL& b) {
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

inline std::ostream& operator<<(std::ostream& os, const RECTL& r) {
    return os << "(" << r.xLeft << "," << r.yBottom << ")-(" << r.xRight << "," << r.yTop << ")";
}

namespace kf::test {

struct Received {
    HWND hwnd;
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
};

// What the procedure of class "PROBE" has seen, and what a case wants it to do.  The
// hook answers true when it handled the message, with its result in *result.
struct Probe {
    std::vector<Received> seen;
    std::function<bool(HWND, USHORT, MPARAM, MPARAM, MRESULT*)> hook;

    std::vector<Received> Of(USHORT msg) const {
        std::vector<Received> out;
        for (const Received& r : seen)
            if (r.msg == msg) out.push_back(r);
        return out;
    }
    std::vector<USHORT> Messages(std::initializer_list<USHORT> wanted) const {
        std::vector<USHORT> out;
        for (const Received& r : seen)
            for (USHORT w : wanted)
                if (r.msg == w) out.push_back(r.msg);
        return out;
    }
};

inline Probe& TheProbe() {
    static Probe probe;
    return probe;
}

inline MRESULT ProbeProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    Probe& probe = TheProbe();
    probe.seen.push_back(Received{hwnd, msg, mp1, mp2});
    MRESULT result = 0;
    if (probe.hook && probe.hook(hwnd, msg, mp1, mp2, &result)) return result;
    if (msg == WM_PAINT) {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinFillRect(hps, &r, CLR_WHITE);
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

constexpr ULONG kPadFlags = kPadFrameFlags;  // the pad's own frame: title bar, system menu, border, min button

class CoreTest : public ::testing::Test {
protected:
    HAB hab = 0;
    HWND frame = 0;
    HWND client = 0;

    // A fresh window system with the given script as the user's input.
    void Start(const char* actions = nullptr) {
        sim::Reset(actions);
        hab = WinInitialize(0);
        TheProbe() = Probe{};
        WinRegisterClass(hab, "PROBE", ProbeProc, CS_SIZEREDRAW, 0);
    }

    void MakeFrame(ULONG flags = kPadFlags, LONG w = 120, LONG h = 280) {
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "PROBE", "", 0, 0, kPadIcon, &client);
        WinSetWindowPos(frame, HWND_TOP, 0, 0, static_cast<SHORT>(w), static_cast<SHORT>(h), SWP_SIZE | SWP_SHOW);
    }

    // The message loop of a program: until WM_QUIT.
    void Run() {
        QMSG q;
        while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    }

    void TearDown() override {
        TheProbe() = Probe{};
        WinTerminate(hab);
    }

    static RECTL Rect(HWND hwnd) {
        core::WindowView view;
        core::View(hwnd, &view);
        return view.rect;
    }
};

}  // namespace kf::test
