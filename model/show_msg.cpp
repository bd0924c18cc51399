// show_msg.cpp - the pad's message box.
#include "model/show_msg.h"

namespace kf {

const char szCaption[] = "Keyflick - the Keyflick developers";

constexpr USHORT kMsgBoxId = 800;

MessageSink messageSink = nullptr;

void ShowMsg(HWND owner, const char* text) {
    // A set sink replaces the box entirely: owner and the caption go unused, and the call returns
    // without waiting for a user.
    if (messageSink != nullptr) {
        messageSink(text);
        return;
    }
    WinMessageBox(HWND_DESKTOP, owner, text, szCaption, kMsgBoxId, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace kf
