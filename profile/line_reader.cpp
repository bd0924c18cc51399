// line_reader.cpp - reading a profile in chunks, with CR LF and Ctrl-Z handled here.
#include "profile/line_reader.h"

#include <sys/stat.h>

#include <cerrno>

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
    errno = 0;
    pf->file = std::fopen(name, "rb");
    pf->ended = false;
    pf->error = errno;
    if (!pf->file) return false;
    // A directory opens but cannot be read: that is no profile either.  (Told without
    // reading, so that a look at standard input takes nothing from it.)
    struct stat st;
    if (::fstat(fileno(pf->file), &st) == 0 && S_ISDIR(st.st_mode)) {
        pf->error = EISDIR;
        CloseProfileFile(pf);
        return false;
    }
    pf->error = 0;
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
