// pad_messages.h - the WM_CHAR messages exactly as the pad builds them, from the
// pad's own tables: a built-in button's stored pair, a string character's pair.
#pragma once

#include "model/pad_model.h"

#include <cstdint>
#include <cstring>

namespace kf::test {

struct Message {
    uint32_t mp1, mp2;
};

struct KeyPair {
    Message down, up;
};

// Built-in button n (1..20) after SetDefaultButtons.
inline KeyPair BuiltinPair(int n) {
    const BUTTONDEF& b = btable[n];
    return {{b.mp1d, b.mp2d}, {b.mp1u, b.mp2u}};
}

// One character of a string button: the flag words hang on membership of lowcase.
inline KeyPair StringCharPair(unsigned char c) {
    const bool low = std::strchr(lowcase, c) != nullptr;  // 0 matches the terminator
    const uint32_t s = scancodes[c];
    return {{(low ? 0x1005u : 0x000Du) | 1u << 16 | s << 24, c},
            {(low ? 0x1144u : 0x0044u) | 1u << 16 | s << 24, c | s << 8}};
}

}  // namespace kf::test
