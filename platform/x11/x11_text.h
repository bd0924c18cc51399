// x11_text.h - the pad's texts (single-byte, as a profile holds them) as UTF-8 for Xft
// and for the window manager's properties.
#pragma once

#include <string>

#include "platform/shared/code_page.h"

namespace kf::x11 {

// Bytes below 0x80 are ASCII; bytes from 0x80 up are characters of the code page
// (Keyflick.codePage, 850 by default).  A byte that stands for no character shows as
// U+FFFD.
std::string Utf8FromPadText(const char* text, const CodePage& page);
void AppendUtf8(char32_t cp, std::string* out);

}  // namespace kf::x11
