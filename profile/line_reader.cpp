// line_reader.cpp - reading a profile in chunks, with CR LF and Ctrl-Z handled here.
#include "profile/line_reader.h"

namespace kf {
namespace {

constexpr int kCtrlZ = 0x1A;

// The next character after the text-mode translation, or EOF.
int NextChar(ProfileFile* pf) {
    if (pf->ended) return EOF;
    int c = std::getc(pf->file);
    if (c == EOF || c == kCtrlZ) {
        pf->ended = true;
        return EOF;
    }
    if (c == '\r') {
        int next = std::getc(pf->file);
        if (next == '\n') return '\n';
        if (next != EOF) std::ungetc(next, pf->file);
    }
    return c;
}

}  // namespace

bool OpenProfileFile(const char* name, ProfileFile* pf) {
    pf->file = std::fopen(name, "rb");
    pf->ended = false;
    if (!pf->file) return false;
    // A directory opens but cannot be read: that is no profile either.
    int first = std::getc(pf->file);
    if (first == EOF && std::ferror(pf->file)) {
        CloseProfileFile(pf);
        return false;
    }
    if (first != EOF) std::ungetc(first, pf->file);
    return true;
}

void CloseProfileFile(ProfileFile* pf) {
    if (pf->file) std::fclose(pf->file);
    pf->file = nullptr;
}

bool ReadChunk(ProfileFile* pf, char (&line)[kLineBuffer]) {
    size_t n = 0;
    while (n < kLineBuffer - 1) {
        int c = NextChar(pf);
        if (c == EOF) break;
        line[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    line[n] = '\0';
    return n > 0;
}

}  // namespace kf
