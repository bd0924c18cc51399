// queue.cpp - sending and posting, the queue of posted messages and the pump that
// feeds WinGetMsg and every modal loop.
//
// WinGetMsg takes, in this order: the oldest posted message, then a WM_PAINT for a
// window that waits for one, then the next input from the display, which becomes
// messages in the queue (input.cpp).  When input has ended for good, the pump winds
// the program down (AfterEndOfInput) so that no loop can wait for ever.
#include <algorithm>

#include "platform/core/core.h"

namespace kf::core {

MRESULT Send(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Find(hwnd);
    if (w == nullptr || w->proc == nullptr) return 0;
    return w->proc(hwnd, msg, mp1, mp2);
}

// A post to the null handle goes into the queue as a message for no window, as
// WM_QUIT does; WinDispatchMsg drops it.
bool Post(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (hwnd != 0 && !IsOurs(hwnd)) return false;
    State& s = S();
    QMSG q{};
    q.hwnd = hwnd;
    q.msg = msg;
    q.mp1 = mp1;
    q.mp2 = mp2;
    q.time = s.clock;
    q.ptl = TheDisplay().PointerPos();
    s.queue.push_back(q);
    return true;
}

namespace {

bool Matches(const QMSG& q, HWND filter, USHORT first, USHORT last) {
    if (filter != 0 && q.hwnd != filter) return false;
    if (first == 0 && last == 0) return true;
    return q.msg == WM_QUIT || (q.msg >= first && q.msg <= last);
}

bool TakePosted(QMSG* out, HWND filter, USHORT first, USHORT last) {
    auto& queue = S().queue;
    auto it = std::find_if(queue.begin(), queue.end(), [&](const QMSG& q) { return Matches(q, filter, first, last); });
    if (it == queue.end()) return false;
    *out = *it;
    queue.erase(it);
    return true;
}

// WM_PAINT is made when asked for, never queued.  The window counts as painted from
// here on, so a procedure that never validates cannot make the pump spin.
bool TakePaint(QMSG* out, HWND filter) {
    for (auto& [hwnd, w] : S().windows) {
        if (!w->invalid || (filter != 0 && hwnd != filter)) continue;
        w->invalid = false;
        if (!IsShowing(hwnd)) continue;
        *out = QMSG{};
        out->hwnd = hwnd;
        out->msg = WM_PAINT;
        out->time = S().clock;
        return true;
    }
    return false;
}

}  // namespace

Pumped Pump(QMSG* out, HWND filter, USHORT first, USHORT last) {
    if (TakePosted(out, filter, first, last)) return out->msg == WM_QUIT ? Pumped::Quit : Pumped::Message;
    bool paint_wanted = first == 0 && last == 0 ? true : (WM_PAINT >= first && WM_PAINT <= last);
    if (paint_wanted && TakePaint(out, filter)) return Pumped::Message;
    State& s = S();
    if (s.input_ended) return AfterEndOfInput(out);
    Input in;
    if (!TheDisplay().WaitInput(&in) || in.kind == InputKind::EndOfInput) {
        S().input_ended = true;
        return Pumped::Nothing;
    }
    HandleInput(in);
    return Pumped::Nothing;
}

Pumped AfterEndOfInput(QMSG* out) {
    State& s = S();
    for (auto it = s.boxes.rbegin(); it != s.boxes.rend(); ++it) {
        Window* box = Find(*it);
        if (box != nullptr && !box->dismissed) {
            DismissBox(*it);
            return Pumped::Nothing;
        }
    }
    if (!s.closed_at_end) {
        s.closed_at_end = true;
        std::vector<HWND> tops = s.toplevels;
        for (HWND top : tops) {
            Window* w = Find(top);
            if (w != nullptr && w->kind == Kind::Frame && !ChooseMenuItem(top, SC_CLOSE))
                Post(top, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(kCmdSrcMenu, FALSE));
        }
        return Pumped::Nothing;
    }
    *out = QMSG{};
    out->msg = WM_QUIT;
    out->time = s.clock;
    return Pumped::Quit;
}

MRESULT Dispatch(const QMSG& q) {
    if (q.hwnd == 0) return 0;
    return Send(q.hwnd, q.msg, q.mp1, q.mp2);
}

}  // namespace kf::core

using namespace kf::core;

MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) { return Send(hwnd, msg, mp1, mp2); }

BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    kf::Call call{kf::Op::PostMsg};
    call.hwnd = hwnd;
    call.msg = msg;
    call.mp1 = mp1;
    call.mp2 = mp2;
    kf::TraceCall(call);
    if (hwnd == 0 || IsOurs(hwnd)) return Post(hwnd, msg, mp1, mp2);
    kf::Display& display = kf::TheDisplay();
    if (hwnd == HWND_DESKTOP || !display.IsForeign(hwnd)) return FALSE;
    return display.PostForeign(hwnd, msg, mp1, mp2) ? TRUE : FALSE;
}

BOOL WinGetMsg(HAB, QMSG* pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast) {
    QMSG local;
    QMSG* out = pqmsg != nullptr ? pqmsg : &local;
    for (;;) {
        switch (Pump(out, hwndFilter, msgFilterFirst, msgFilterLast)) {
        case Pumped::Message: return TRUE;
        case Pumped::Quit: return FALSE;
        case Pumped::Nothing: break;
        }
    }
}

MRESULT WinDispatchMsg(HAB, QMSG* pqmsg) { return pqmsg != nullptr ? Dispatch(*pqmsg) : 0; }
