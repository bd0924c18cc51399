// iconv_text.h - bytes of a code page turned into UTF-8 by iconv, for tests that compare
// what the pad typed (or what a code-page table says) with what the system converts.
#pragma once

#include <iconv.h>

#include <stdexcept>
#include <string>

namespace kf::test {

// The bytes in the code page that iconv names (e.g. "IBM850") as UTF-8; throws when
// iconv has no such code page.
inline std::string Utf8Of(const char* code_page, const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", code_page);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no iconv for ") + code_page);
    std::string in = bytes;
    std::string out(bytes.size() * 4, '\0');
    char* inp = in.data();
    char* outp = out.data();
    size_t in_left = in.size(), out_left = out.size();
    iconv(cd, &inp, &in_left, &outp, &out_left);
    iconv_close(cd);
    out.resize(out.size() - out_left);
    return out;
}

}  // namespace kf::test
