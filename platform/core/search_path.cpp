// search_path.cpp - DosSearchPath over the host's file system and environment.
//
// The directories of a path list are separated by ':' as on this host, and by ';' as
// on the original platform; empty entries are passed over.  Only a regular file
// matches.  The full name of the first match goes into the caller's buffer; a name
// that does not fit is not a match, so the buffer is never overrun.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace {

bool IsRegularFile(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string JoinName(std::string_view dir, const char* file) {
    std::string name(dir);
    if (!name.empty() && name.back() != '/') name += '/';
    return name + file;
}

// Copies name into buf when it fits with its terminator.
bool CopyOut(const std::string& name, char* buf, USHORT cbBuf) {
    if (name.size() + 1 > cbBuf) return false;
    std::memcpy(buf, name.c_str(), name.size() + 1);
    return true;
}

bool TryDirectory(std::string_view dir, const char* file, char* buf, USHORT cbBuf) {
    std::string name = JoinName(dir, file);
    return IsRegularFile(name) && CopyOut(name, buf, cbBuf);
}

bool TryCurrentDirectory(const char* file, char* buf, USHORT cbBuf) {
    char cwd[4096];
    return ::getcwd(cwd, sizeof cwd) != nullptr && TryDirectory(cwd, file, buf, cbBuf);
}

bool TryPathList(std::string_view list, const char* file, char* buf, USHORT cbBuf) {
    while (!list.empty()) {
        size_t end = list.find_first_of(":;");
        std::string_view dir = list.substr(0, end);
        if (!dir.empty() && TryDirectory(dir, file, buf, cbBuf)) return true;
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace

USHORT DosSearchPath(USHORT fsSearch, PCSZ pszPath, PCSZ pszFilename, char* pBuf, USHORT cbBuf) {
    if ((fsSearch & DSP_IMPLIEDCUR) && TryCurrentDirectory(pszFilename, pBuf, cbBuf)) return NO_ERROR;
    const char* list = pszPath;
    if (fsSearch & DSP_PATHREF) {
        list = std::getenv(pszPath);
        if (!list) return ERROR_ENVVAR_NOT_FOUND;
    }
    return TryPathList(list ? list : "", pszFilename, pBuf, cbBuf) ? NO_ERROR : ERROR_FILE_NOT_FOUND;
}
