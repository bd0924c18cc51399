// code_page.h - the character bytes 0x80 to 0xFF of a single-byte code page.
//
// A string of the pad is made of bytes; 0x00 to 0x7F are ASCII in every code page
// here, and the upper half is read in the code page named by Keyflick.codePage
// (850, the code page of the original pads, unless another is named).
#pragma once

#include <cstdint>

namespace kf {

struct CodePage {
    const char* name;       // the canonical name: "437", "850", "1252", "8859-1", "8859-15"
    const char16_t* upper;  // 128 code points for the bytes 0x80 to 0xFF; 0 = no character
    const char* iconv;      // its name for iconv(1): "CP850", "ISO-8859-1"...
};

// The code page for a name as a user would write it: "850", "cp850", "IBM850",
// "1252", "windows-1252", "8859-1", "ISO-8859-1", "latin1", "8859-15", "latin9"
// (any case).  Null for a name of no code page that Keyflick knows.
const CodePage* FindCodePage(const char* name);

// The code page used when none is named, or when the name is unknown: 850.
const CodePage& DefaultCodePage();

// The code page that a display's setting names; `setting` is what the user set it in
// ("X resource Keyflick.codePage", "KEYFLICK_CODE_PAGE").  No name (null or empty) is
// the default; a name of no code page is said in one line on standard error, and the
// default holds.
const CodePage& CodePageOfSetting(const char* setting, const char* name);

// The Unicode code point of a byte in a code page: 0 when the byte stands for no
// character (the unassigned bytes of 1252, the C1 controls of the ISO pages).
char32_t CodePointOf(const CodePage& page, uint8_t byte);

}  // namespace kf
