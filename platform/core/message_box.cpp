// message_box.cpp - WinMessageBox: a box window of its own and a modal loop that keeps
// taking and dispatching every message, so every window of the program stays alive
// while the box is up, until the box is dismissed.
//
// The owner is not disabled: the pad's procedures may run while a box is up and the
// program relies on it.  A WM_QUIT taken inside the loop ends the box, as the user can
// no longer answer it, and is posted again so that the loop outside ends too.
#include "platform/core/core.h"

namespace kf::core {

void DismissBox(HWND box) {
    Window* w = Find(box);
    if (w != nullptr && w->kind == Kind::MessageBox) w->dismissed = true;
}

namespace {

HWND MakeBox(HWND owner, PCSZ text, PCSZ caption, USHORT id, USHORT style) {
    HWND box =
        CreateWindowOf(Kind::MessageBox, HWND_DESKTOP, owner, id, WS_VISIBLE | style, RECTL{}, text, DefaultProc, "");
    Find(box)->caption = caption != nullptr ? caption : "";
    S().boxes.push_back(box);
    return box;
}

bool Dismissed(HWND box) {
    Window* w = Find(box);
    return w == nullptr || w->dismissed;
}

// Runs until the box is dismissed; false when a WM_QUIT ended it, which is then in *quit.
bool RunModal(HWND box, QMSG* quit) {
    while (!Dismissed(box)) {
        QMSG q;
        switch (Pump(&q, 0, 0, 0)) {
        case Pumped::Message: Dispatch(q); break;
        case Pumped::Quit: *quit = q; return false;
        case Pumped::Nothing: break;
        }
    }
    return true;
}

}  // namespace

}  // namespace kf::core

using namespace kf::core;

USHORT WinMessageBox(HWND, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT idWindow, USHORT flStyle) {
    kf::Call call{kf::Op::MessageBox};
    call.owner = hwndOwner;
    call.text = pszText != nullptr ? pszText : "";
    kf::TraceCall(call);
    HWND box = MakeBox(hwndOwner, pszText, pszCaption, idWindow, flStyle);
    kf::TheDisplay().ShowMessageBox(box);
    QMSG quit{};
    bool answered = RunModal(box, &quit);
    if (IsOurs(box)) {
        kf::TheDisplay().HideMessageBox(box);
        DestroyWindowTree(box);
    }
    if (!answered) {
        Post(IsOurs(quit.hwnd) ? quit.hwnd : 0, WM_QUIT, quit.mp1, quit.mp2);
        return MBID_ERROR;
    }
    return MBID_OK;
}
