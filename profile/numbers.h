// numbers.h - the two conversions of profile words into numbers.
#pragma once

#include "platform/pm.h"

namespace kf {

// Skips blanks and tabs, an optional sign, then decimal digits up to the first other
// character; the value taken modulo 65536 as a signed 16-bit number (70000 gives 4464).
// A word without leading digits gives 0.
SHORT DecimalValue(const char* s);

// Skips white space, an optional sign; "0x" or "0X" makes it hexadecimal, a leading 0
// octal, else decimal.  Clamped to -0x7FFFFFFF..0x7FFFFFFF and returned as the 32-bit
// pattern (-1 gives 0xFFFFFFFF).
ULONG Base0Value(const char* s);

}  // namespace kf
