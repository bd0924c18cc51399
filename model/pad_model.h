// pad_model.h - the whole state of the pad: the button table, the string table, the
// two translation tables, the settings, the handles and the target-selection flag.
//
// Start reading here.  Everything is a global of fixed size that lives for the whole
// run; nothing is allocated.  main fills the button table (SetDefaultButtons), the
// profile reader (profile/) overwrites records and settings before any window exists,
// and from then on only target selection changes hwndTarget and setwin.  A button
// press goes through SendButton (send_button.cpp).
//
//   pad_model.cpp        the settings, tables and handles with their start values
//   builtin_buttons.cpp  SetDefaultButtons and the table of the 20 built-in buttons
//   key_tables.cpp       scancodes and lowcase
//   send_button.cpp      SendButton and FocusTarget
//   show_msg.h/.cpp      ShowMsg, the one way the pad tells the user anything
#pragma once

#include "platform/pm.h"

namespace kf {

// Button numbers 1..127 name buttons; entry 0 of both tables exists and stays zero.
constexpr SHORT kTableSize = 128;
constexpr SHORT kMaxButton = 127;
constexpr SHORT kLabelChars = 8;           // a label holds at most 8 characters
constexpr SHORT kStringChars = 80;         // width of chars and scans of a string entry
constexpr ULONG kStringMark = 0x000000FF;  // mp1d of a string button

// One button.  A key button posts (mp1d, mp2d) then (mp1u, mp2u) as stored.  A string
// button has mp1d == kStringMark; then mp2d is its own number, the low 16 bits of mp1u
// the count of characters to send and the low 16 bits of mp2u the follow-up button.
struct BUTTONDEF {
    char label[10];  // at most 8 characters; bytes 8 and 9 are always zero
    ULONG mp1d;      // key-down, first parameter (flags, repeat count, scan code)
    ULONG mp2d;      // key-down, second parameter (character field, virtual key)
    ULONG mp1u;      // key-up, first parameter
    ULONG mp2u;      // key-up, second parameter
};

// The characters of a string button, and the scan code stored beside each.
struct STRINGDEF {
    char chars[kStringChars];
    UCHAR scans[kStringChars];
};

// ---- tables ----
extern BUTTONDEF btable[kTableSize];
extern STRINGDEF strtable[kTableSize];
extern const UCHAR scancodes[256];  // US layout, scan code set 1, by unsigned character code
extern const char lowcase[];        // the characters typed without Shift

// ---- settings (the profile sets them; nothing changes them once windows exist) ----
extern SHORT pause;       // ms of sleep after each character of a string, 0..500
extern SHORT bfont;       // 1..8 choose a button font, anything else the default
extern SHORT promptflag;  // non-zero: show promptmsg when the pad comes up
extern SHORT focusflag;   // non-zero: give the target the focus after every command
extern SHORT winW;        // first width of the frame
extern SHORT winH;        // first height of the frame
extern SHORT rows;        // rows of the button grid
extern SHORT cols;        // columns of the button grid
extern SHORT numbuts;     // push buttons for 1..numbuts, never above 127
extern char promptmsg[256];
extern char szTitle[40];

// ---- handles and the selection flag ----
extern HWND hwndB[kTableSize];  // push button of button n, 1..numbuts
extern HPOINTER hptr;           // the target-selection pointer
extern HWND hwndTarget;         // the window the keystrokes go to
extern SHORT setwin;            // 1 while target-selection mode is on

// Fills records 1..20 with the built-in buttons and 21..127 with blank records.
void SetDefaultButtons();

// Posts the keystrokes of button n (1..127) to hwndTarget.  The client window owns
// the one message this can show.
void SendButton(HWND client, SHORT n);

// Gives hwndTarget the keyboard focus when focusflag is set.
void FocusTarget();

}  // namespace kf
