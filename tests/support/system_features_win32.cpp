// The Windows side of system_features.h: no POSIX modes and no FIFOs (named
// pipes live in their own namespace, not among the files of a folder).
#include "system_features.h"

const bool kFileModesWork = false;
const bool kFifosWork = false;
const bool kPosixShellAndNames = false;
const bool kFolderInputFailsAtRead = false;
const bool kAbsolutePathsKeepTheTypedName = false;
const int kSweepStride = 16;

bool makeFifo(const std::string&) { return false; }
