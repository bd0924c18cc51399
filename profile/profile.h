// profile.h - the profile reader: the pad's only configuration, read once at start-up.
//
// Start reading at read_profile.cpp (finding the file and the line loop).  The lines
// come from line_reader.cpp, which does the text-mode work itself; words.cpp splits
// them into blank-separated words; keytab.cpp maps the first word to a code and
// keywords.cpp holds the twelve handlers that write the pad model.  The format for
// users is in docs/profile.md.
#pragma once

#include "platform/pm.h"
#include "profile/profile_line.h"

namespace kf {

// Reads the profile named file; owner owns every message box shown.  Returns 0 when the
// profile could not be opened or reading was stopped, otherwise 1 when the keyword of
// the last line looked up was known (0 when it was not, or when no line was looked up).
SHORT ReadProfile(HWND owner, const char* file);

// Finds the profile named file as ReadProfile does and tries to read it: true, with the
// full name in found, when it can be read.  Else found holds the name that could not
// be read (the one a search found, or file as named) and *error the reason, an errno
// value: ENOENT (no search found it), EISDIR, EACCES...
bool FindProfile(const char* file, char (&found)[kLineBuffer], int* error);

// ---- watching the reader (the profile checker) ----
// Called for every line read, once its handler is done: the line as read, its number,
// its keyword's code (KW_NONE for a comment or a short line, which no handler reads)
// and whether reading stops after it.  Null (the pad): nobody watches.
using LineWatcher = void (*)(const char* line, SHORT number, SHORT code, bool stops);
extern LineWatcher lineWatcher;

// ---- the words of a line: runs of characters other than the blank ----
// out must hold at least strlen(line) + 1 bytes.

// The number of words of line.
SHORT words(const char* line);
// Copies word n (from 1) of line into out; the empty string when there is no word n.
char* word(const char* line, char* out, SHORT n);
// Copies line from the first character of word n to its end into out (blanks and the
// line end included); the empty string when there is no word n.
char* wordpos(const char* line, char* out, SHORT n);
// Removes every c at the end of s.
char* striptc(char c, char* s);

// ---- the keyword table ----
enum KeywordCode : SHORT {
    KW_NONE = 0,  // a skipped line: a comment, or shorter than 3 characters
    KW_NOPROMPT = 10,
    KW_NOFOCUS = 11,
    KW_PROMPT = 20,
    KW_TITLEBAR = 21,
    KW_FONT = 22,
    KW_PAUSE = 23,
    KW_WIDTH = 100,
    KW_HEIGHT = 101,
    KW_ROWS = 102,
    KW_NUMB = 103,
    KW_KEY = 600,
    KW_STRING = 601,
    KW_UNKNOWN = 255,  // a word that matches no keyword
};
struct KEYWORD {
    const char* name;  // lower case; compared without regard to case
    SHORT code;        // selects the handler
};
extern const KEYWORD keytab[12];

// The code of the keyword w, or KW_UNKNOWN.
SHORT LookupKeyword(const char* w);

}  // namespace kf
