// grid.cpp - the push buttons of the pad: the target prompt that precedes them, their
// creation with label and font, their layout as a grid, and the white background.
//
// The grid is rows x cols equal cells filled row by row from the top-left.  Buttons
// past rows x cols go on into further rows below the client's bottom edge, where they
// exist but are not seen.
#include <cstring>
#include <iterator>

#include "model/pad_model.h"
#include "model/show_msg.h"
#include "window/window.h"

namespace kf {
namespace {

constexpr ULONG kButtonStyle = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;  // 0x80020000
constexpr USHORT kPlaceFlags = SWP_SIZE | SWP_MOVE | SWP_SHOW;           // 0x000B

// The button fonts, chosen by bfont; any other value gets kDefaultFont.
constexpr const char* kFonts[] = {
    // font text            bfont
    "8.Helv",                // 1
    "8.Courier",             // 2
    "10.Courier",            // 3
    "10.System Monospaced",  // 4
    "12.System Monospaced",  // 5
    "14.Helv",               // 6
    "18.Helv",               // 7
    "24.Helv",               // 8
};
constexpr const char kDefaultFont[] = "12.System Proportional";

const char* ButtonFont() {
    if (bfont >= 1 && bfont <= static_cast<SHORT>(std::size(kFonts))) return kFonts[bfont - 1];
    return kDefaultFont;
}

// The buttons that exist: 1..numbuts, never past the end of hwndB.
SHORT LastButton() {
    constexpr SHORT kLastSlot = static_cast<SHORT>(std::size(hwndB) - 1);
    return numbuts < kLastSlot ? numbuts : kLastSlot;
}

// A profile can leave rows or cols at 0 or below (cols is worked out from the button
// count, which may be 0); the layout takes such a value as 1 rather than divide by it.
SHORT AtLeastOne(SHORT v) { return v < 1 ? 1 : v; }

}  // namespace

void ShowPrompt() {
    if (promptflag != 0) ShowMsg(HWND_DESKTOP, promptmsg);
}

// Each button starts as 1 x 1 pixel at (1, 1); the first WM_SIZE puts it in its cell.
void CreateButtons(HWND client) {
    for (SHORT n = 1; n <= LastButton(); ++n) {
        hwndB[n] = WinCreateWindow(client, WC_BUTTON, btable[n].label, kButtonStyle, 1, 1, 1, 1, client, HWND_TOP,
                                   static_cast<USHORT>(kFirstButtonId + n), nullptr, nullptr);
        const char* font = ButtonFont();
        WinSetPresParam(hwndB[n], PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(font) + 1), font);
    }
}

// All arithmetic is on 16-bit values, as the platform's coordinates are.  The origin
// is the client's bottom-left corner, so row r lies between cy - r*h and cy - (r-1)*h.
void LayOutButtons(SHORT cx, SHORT cy) {
    const SHORT nrows = AtLeastOne(rows);
    const SHORT ncols = AtLeastOne(cols);
    const SHORT h = static_cast<SHORT>(cy / nrows);
    const SHORT w = static_cast<SHORT>(cx / ncols);
    SHORT r = 1;
    SHORT c = 1;
    for (SHORT n = 1; n <= LastButton(); ++n) {
        WinSetWindowPos(hwndB[n], HWND_TOP, static_cast<SHORT>((c - 1) * w), static_cast<SHORT>(cy - r * h), w, h,
                        kPlaceFlags);
        if (++c > ncols) {
            c = 1;
            ++r;
        }
    }
}

void PaintClient(HWND client) {
    RECTL update;
    HPS hps = WinBeginPaint(client, NULLHANDLE, &update);
    WinFillRect(hps, &update, CLR_WHITE);
    WinEndPaint(hps);
}

}  // namespace kf
