// pad_model.cpp - the pad's settings, tables and handles with their start values.
#include "model/pad_model.h"

namespace kf {

BUTTONDEF btable[kTableSize];
STRINGDEF strtable[kTableSize];

SHORT pause = 5;
SHORT bfont = 99;
SHORT promptflag = 1;
SHORT focusflag = 1;
SHORT winW = 120;
SHORT winH = 280;
SHORT rows = 10;
SHORT cols = 2;
SHORT numbuts = 20;
char promptmsg[256] = "After clearing this message window, Click on the Window you wish to send keystrokes to...";
char szTitle[40] = "Keyflick";

HWND hwndB[kTableSize];
HPOINTER hptr = NULLHANDLE;
HWND hwndTarget = NULLHANDLE;
SHORT setwin = 1;

}  // namespace kf
