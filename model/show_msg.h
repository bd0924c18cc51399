// show_msg.h - the one way the pad tells the user something: a modal message box.
#pragma once

#include "platform/pm.h"

namespace kf {

// The caption of every box of the pad, the About box included.
extern const char szCaption[];

// Shows text in a modal box owned by owner (or HWND_DESKTOP), with the pad's caption,
// an exclamation-mark icon and an OK button; returns once the user has dismissed it.
void ShowMsg(HWND owner, const char* text);

// Takes each message in place of its box when set: the profile checker collects the
// messages of a profile with it.  Null (the pad): the boxes.
using MessageSink = void (*)(const char* text);
extern MessageSink messageSink;

}  // namespace kf
