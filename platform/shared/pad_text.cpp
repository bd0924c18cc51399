// pad_text.cpp - single-byte texts to UTF-8.
#include "platform/shared/pad_text.h"

namespace kf {

// Builds UTF-8 from single-byte text, one code point at a time: the code point's size picks one to
// four bytes, and the result is appended to what the string already holds. For example, 0xE9
// becomes 0xC3 0xA9.
void AppendUtf8(char32_t cp, std::string* out) {
    if (cp < 0x80) {
        *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out += static_cast<char>(0xC0 | (cp >> 6));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out += static_cast<char>(0xE0 | (cp >> 12));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (cp >> 18));
        *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf8FromPadText(const char* text, const CodePage& page) {
    std::string out;
    // Read as unsigned: where char is signed, bytes from 0x80 up would be negative and pass the
    // ASCII test.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        char32_t cp = *p < 0x80 ? *p : CodePointOf(page, *p);
        AppendUtf8(cp != 0 ? cp : 0xFFFD, &out);
    }
    return out;
}

}  // namespace kf
