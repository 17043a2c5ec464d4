// The POSIX side of system_features.h: modes and FIFOs exist.
#include <sys/stat.h>

#include "system_features.h"

const bool kFileModesWork = true;
const bool kFifosWork = true;
const bool kPosixShellAndNames = true;
const bool kFolderInputFailsAtRead = true;
const bool kAbsolutePathsKeepTheTypedName = true;
const int kSweepStride = 1;

bool makeFifo(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }
