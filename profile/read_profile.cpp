// read_profile.cpp - finding the profile and the loop over its lines.
//
// A name with a '/' or a '\' is opened as given.  A bare name is searched for in the
// current directory and along DPATH, then along PATH.  Each line is counted, short
// lines and comments are skipped, and the first word selects the handler
// (keywords.cpp).  Nothing a line set is undone when a later one fails.
#include <cstring>

#include "model/show_msg.h"
#include "platform/dos.h"
#include "profile/keywords.h"
#include "profile/line_reader.h"
#include "profile/profile.h"

namespace kf {
namespace {

constexpr size_t kShortestLine = 3;  // shorter lines, their LF counted, are skipped

bool HasDirectory(const char* name) { return std::strpbrk(name, "/\\") != nullptr; }

// Opens the profile named file; buf receives the full name a search found.
bool FindAndOpen(const char* file, char (&buf)[kLineBuffer], ProfileFile* pf) {
    if (HasDirectory(file)) return OpenProfileFile(file, pf);
    if (DosSearchPath(DSP_IMPLIEDCUR | DSP_PATHREF, "DPATH", file, buf, sizeof buf) == NO_ERROR &&
        OpenProfileFile(buf, pf))
        return true;
    return DosSearchPath(DSP_PATHREF, "PATH", file, buf, sizeof buf) == NO_ERROR && OpenProfileFile(buf, pf);
}

bool IsSkipped(const char* line) { return std::strlen(line) < kShortestLine || line[0] == '*'; }

}  // namespace

SHORT ReadProfile(HWND owner, const char* file) {
    char line[kLineBuffer];
    ProfileFile pf;
    if (!FindAndOpen(file, line, &pf)) {
        ShowMsg(owner, "Unable to read profile.  Using programmed defaults.");
        return 0;
    }
    ProfileLine pl{line, 0, 0, owner, 0};
    SHORT found = 0;
    while (pl.stop == 0 && ReadChunk(&pf, line)) {
        pl.number = static_cast<SHORT>(pl.number + 1);
        pl.nwords = words(line);
        if (IsSkipped(line)) continue;
        char keyword[kLineBuffer];
        SHORT code = LookupKeyword(word(line, keyword, 1));
        found = code != KW_UNKNOWN;
        RunKeyword(code, pl);
    }
    CloseProfileFile(&pf);
    return pl.stop != 0 ? 0 : found;
}

}  // namespace kf
