// dos.h - the kernel operations that the pad calls: a path search, a pause, a beep.
#pragma once

#include "platform/pm.h"

// DosSearchPath control flags
constexpr USHORT DSP_IMPLIEDCUR = 0x0001;  // search the current directory first
constexpr USHORT DSP_PATHREF = 0x0002;     // the path argument names an environment variable

// return codes
constexpr USHORT NO_ERROR = 0;
constexpr USHORT ERROR_FILE_NOT_FOUND = 2;
constexpr USHORT ERROR_ENVVAR_NOT_FOUND = 203;

// Searches pszFilename in the directories of pszPath (or of the environment variable
// it names, with DSP_PATHREF); puts the full name of the first match in pBuf.
// Returns NO_ERROR when found.
USHORT DosSearchPath(USHORT fsSearch, PCSZ pszPath, PCSZ pszFilename, char* pBuf, USHORT cbBuf);
USHORT DosSleep(ULONG msec);
USHORT DosBeep(USHORT frequency, USHORT duration);
