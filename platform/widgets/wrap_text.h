// wrap_text.h - a message box's text broken into lines that fit its width, for every
// real display's boxes.
#pragma once

#include <string>
#include <vector>

namespace kf::widgets {

// Breaks UTF-8 text into lines no wider than max_width: at line ends, else at the
// last blank that fits, else (a word too long for a line) between characters.
// width_of measures a piece of text.
template <typename Measure>
std::vector<std::string> WrapText(const std::string& text, int max_width, Measure width_of) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string rest = text.substr(start, end - start);
        if (!rest.empty() && rest.back() == '\r') rest.pop_back();
        do {
            if (width_of(rest) <= max_width) {
                lines.push_back(rest);
                break;
            }
            // the longest head that fits, cut at a character boundary
            size_t fit = 0;
            for (size_t k = 1; k <= rest.size(); ++k) {
                if (k < rest.size() && (static_cast<unsigned char>(rest[k]) & 0xC0) == 0x80) continue;
                if (width_of(rest.substr(0, k)) > max_width) break;
                fit = k;
            }
            if (fit == 0) {  // not even one character fits: take one all the same
                fit = 1;
                while (fit < rest.size() && (static_cast<unsigned char>(rest[fit]) & 0xC0) == 0x80) ++fit;
            }
            size_t blank = rest.rfind(' ', fit);
            size_t cut = (blank != std::string::npos && blank > 0 && fit < rest.size()) ? blank : fit;
            size_t keep = cut;
            while (keep > 0 && rest[keep - 1] == ' ') --keep;  // no blanks at a line's end
            lines.push_back(rest.substr(0, keep));
            size_t next = cut;
            while (next < rest.size() && rest[next] == ' ') ++next;
            rest = rest.substr(next);
        } while (!rest.empty());
        start = end + 1;
    }
    return lines;
}

}  // namespace kf::widgets
