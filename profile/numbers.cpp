// numbers.cpp - decimal and base-0 conversions, written here rather than taken from
// atoi and strtol: atoi's overflow is undefined and strtol's clamp depends on the width
// of long, while a profile must convert the same on every host.
#include "profile/numbers.h"

namespace kf {
namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads an optional sign; true for a minus.
bool TakeSign(const char*& s) {
    if (*s != '+' && *s != '-') return false;
    return *s++ == '-';
}

}  // namespace

SHORT DecimalValue(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    bool negative = TakeSign(s);
    USHORT v = 0;  // unsigned, so the modulo-65536 wrap is well defined
    for (; *s >= '0' && *s <= '9'; ++s) v = static_cast<USHORT>(v * 10u + static_cast<unsigned>(*s - '0'));
    if (negative) v = static_cast<USHORT>(0u - v);
    return static_cast<SHORT>(v);
}

ULONG Base0Value(const char* s) {
    constexpr uint64_t kLimit = 0x7FFFFFFF;
    while (IsSpace(*s)) ++s;
    bool negative = TakeSign(s);
    int base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && DigitValue(s[2]) < 16) {
        base = 16;
        s += 2;
    } else if (s[0] == '0') {
        base = 8;
    }
    uint64_t magnitude = 0;
    for (; DigitValue(*s) < base; ++s) {
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(DigitValue(*s));
        if (magnitude > kLimit) magnitude = kLimit + 1;  // saturate: anything above clamps alike
    }
    if (magnitude > kLimit) magnitude = kLimit;
    int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return static_cast<ULONG>(static_cast<LONG>(value));
}

}  // namespace kf
