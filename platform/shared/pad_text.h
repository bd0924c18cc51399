// pad_text.h - the pad's texts (single-byte, as a profile holds them) as UTF-8, for the
// fonts and the window system's properties of every real display.
#pragma once

#include <string>

#include "platform/shared/code_page.h"

namespace kf {

// Bytes below 0x80 are ASCII; bytes from 0x80 up are characters of the code page
// (850 unless the display's settings name another).  A byte that stands for no
// character shows as U+FFFD.
std::string Utf8FromPadText(const char* text, const CodePage& page);
void AppendUtf8(char32_t cp, std::string* out);

}  // namespace kf
