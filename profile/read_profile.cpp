// read_profile.cpp - finding the profile and the loop over its lines.
//
// A name with a '/' or a '\' is opened as given.  A bare name is searched for in the
// current directory and along DPATH, then along PATH.  Each line is counted, short
// lines and comments are skipped, and the first word selects the handler
// (keywords.cpp).  Nothing a line set is undone when a later one fails.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/show_msg.h"
#include "platform/dos.h"
#include "profile/keywords.h"
#include "profile/line_reader.h"
#include "profile/profile.h"

namespace kf {

LineWatcher lineWatcher = nullptr;

namespace {

constexpr size_t kShortestLine = 3;  // shorter lines, their LF counted, are skipped

bool HasDirectory(const char* name) { return std::strpbrk(name, "/\\") != nullptr; }

void CopyName(char (&buf)[kLineBuffer], const char* name) { std::snprintf(buf, sizeof buf, "%s", name); }

// Why no search found a bare name: there is no such file, unless the name stands for
// something in the current directory that is no file (a directory), which the
// searches pass over.
int NotFoundReason(const char* file) {
    struct stat st;
    if (::stat(file, &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
    return ENOENT;
}

// Opens the profile named file; buf receives the full name a search found.  When it
// fails, buf holds the name that could not be read (the one a search found, else the
// file as named) and pf->error the reason.
bool FindAndOpen(const char* file, char (&buf)[kLineBuffer], ProfileFile* pf) {
    if (HasDirectory(file)) {
        CopyName(buf, file);
        return OpenProfileFile(file, pf);
    }
    char failed[kLineBuffer] = "";
    int error = 0;
    if (DosSearchPath(DSP_IMPLIEDCUR | DSP_PATHREF, "DPATH", file, buf, sizeof buf) == NO_ERROR) {
        if (OpenProfileFile(buf, pf)) return true;
        CopyName(failed, buf);
        error = pf->error;
    }
    if (DosSearchPath(DSP_PATHREF, "PATH", file, buf, sizeof buf) == NO_ERROR) {
        if (OpenProfileFile(buf, pf)) return true;
        CopyName(failed, buf);
        error = pf->error;
    }
    CopyName(buf, failed[0] != '\0' ? failed : file);
    pf->error = failed[0] != '\0' ? error : NotFoundReason(file);
    return false;
}

bool IsSkipped(const char* line) { return std::strlen(line) < kShortestLine || line[0] == '*'; }

void Watch(const ProfileLine& pl, SHORT code) {
    if (lineWatcher != nullptr) lineWatcher(pl.text, pl.number, code, pl.stop != 0);
}

}  // namespace

bool FindProfile(const char* file, char (&found)[kLineBuffer], int* error) {
    ProfileFile pf;
    bool readable = FindAndOpen(file, found, &pf);
    if (readable) CloseProfileFile(&pf);
    *error = readable ? 0 : pf.error;
    return readable;
}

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
        if (IsSkipped(line)) {
            Watch(pl, KW_NONE);
            continue;
        }
        char keyword[kLineBuffer];
        SHORT code = LookupKeyword(word(line, keyword, 1));
        found = code != KW_UNKNOWN;
        RunKeyword(code, pl);
        Watch(pl, code);
    }
    CloseProfileFile(&pf);
    return pl.stop != 0 ? 0 : found;
}

}  // namespace kf
