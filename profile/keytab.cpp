// keytab.cpp - the twelve profile keywords and their codes.
#include <iterator>

#include "profile/profile.h"

namespace kf {

const KEYWORD keytab[12] = {
    // keyword     code
    {"key", KW_KEY},           {"width", KW_WIDTH},   {"height", KW_HEIGHT},     {"rows", KW_ROWS},
    {"numb", KW_NUMB},         {"string", KW_STRING}, {"noprompt", KW_NOPROMPT}, {"prompt", KW_PROMPT},
    {"titlebar", KW_TITLEBAR}, {"font", KW_FONT},     {"pause", KW_PAUSE},       {"nofocus", KW_NOFOCUS},
};

namespace {

// Only A..Z fold to a..z: the profile is single-byte text of any code page.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameKeyword(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (FoldAscii(*a) != FoldAscii(*b)) return false;
    return *a == *b;
}

}  // namespace

SHORT LookupKeyword(const char* w) {
    for (const KEYWORD& k : keytab)
        if (SameKeyword(w, k.name)) return k.code;
    return KW_UNKNOWN;
}

}  // namespace kf
