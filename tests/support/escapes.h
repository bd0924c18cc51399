// escapes.h - texts given on a command line with \xHH for the bytes that a shell would
// mangle (the code page's upper half), as the delivery drivers take them.
#pragma once

#include <cstdlib>
#include <string>

namespace kf::test {

// The text with every \xHH replaced by the byte HH.
inline std::string Unescaped(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '\\' && p[1] == 'x' && p[2] && p[3]) {
            const char hex[3] = {p[2], p[3], 0};
            out += static_cast<char>(std::strtoul(hex, nullptr, 16));
            p += 3;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace kf::test
