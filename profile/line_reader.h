// line_reader.h - the lines of a profile, with the text-mode work done here.
//
// The file is opened in binary so that every host reads it alike: a CR directly
// before an LF is dropped, a Ctrl-Z ends the file, and a read error counts as the
// end of the file.  A line arrives in chunks of at most 255 characters, the last
// chunk ending with the LF; each chunk is a line of its own.
#pragma once

#include <cstdio>

#include "profile/profile_line.h"

namespace kf {

struct ProfileFile {
    std::FILE* file;
    bool ended;  // Ctrl-Z, end of file or a read error seen
    int error;   // why the last open failed: an errno value
};

// Opens name for reading; false when it cannot be opened or read at all (a directory),
// with the reason in pf->error.
bool OpenProfileFile(const char* name, ProfileFile* pf);
void CloseProfileFile(ProfileFile* pf);

// Reads the next chunk into line, zero-terminated: up to and including the next LF,
// but at most 255 characters.  A NUL byte read is kept, so it ends the chunk's text
// while the next chunk still starts after the LF.  False at the end of the file.
bool ReadChunk(ProfileFile* pf, char (&line)[kLineBuffer]);

}  // namespace kf
