// words.cpp - splitting a profile line into words.  Only the blank separates words:
// a tab, a CR or the LF that ends a line is an ordinary word character.
#include <cstring>

#include "profile/profile.h"

namespace kf {
namespace {

const char* SkipBlanks(const char* p) {
    while (*p == ' ') ++p;
    return p;
}

const char* SkipWord(const char* p) {
    while (*p != '\0' && *p != ' ') ++p;
    return p;
}

// The first character of word n of line, or nullptr when the line has no word n.
const char* FindWord(const char* line, SHORT n) {
    if (n < 1) return nullptr;
    const char* p = SkipBlanks(line);
    for (SHORT i = 1; i < n && *p != '\0'; ++i) p = SkipBlanks(SkipWord(p));
    return *p != '\0' ? p : nullptr;
}

}  // namespace

SHORT words(const char* line) {
    SHORT n = 0;
    for (const char* p = SkipBlanks(line); *p != '\0'; p = SkipBlanks(SkipWord(p))) ++n;
    return n;
}

char* word(const char* line, char* out, SHORT n) {
    const char* p = FindWord(line, n);
    size_t len = p ? static_cast<size_t>(SkipWord(p) - p) : 0;
    if (len) std::memcpy(out, p, len);
    out[len] = '\0';
    return out;
}

char* wordpos(const char* line, char* out, SHORT n) {
    const char* p = FindWord(line, n);
    size_t len = p ? std::strlen(p) : 0;
    if (len) std::memcpy(out, p, len);
    out[len] = '\0';
    return out;
}

char* striptc(char c, char* s) {
    size_t len = std::strlen(s);
    while (len > 0 && s[len - 1] == c) s[--len] = '\0';
    return s;
}

}  // namespace kf
