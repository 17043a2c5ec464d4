// What a case may need of the system beyond files and processes: symbolic
// links, POSIX file modes, FIFOs. Linux has them all; Windows has no modes
// (no owner, group or umask: a file is at most read-only) and no FIFOs, and
// makes symbolic links only with a privilege or in developer mode. A case
// that needs what is missing skips itself with the reason
// (SKIP_UNLESS_SYSTEM_CAN), so a run shows every case that did not run.
#pragma once

#include <gtest/gtest.h>

#include <string>

// True when a symbolic link can be made here (tried once, in a scratch
// directory).
bool canMakeSymlinks();

// True where files have POSIX permission bits that a tool keeps and a test
// can read back.
extern const bool kFileModesWork;

// True where a file name may hold any byte but "/" and NUL (", \, :, * and
// control characters included) and `sh` runs scripts: a POSIX system.
extern const bool kPosixShellAndNames;

// True where a folder named as an input fails when it is read ("Is a
// directory"); on Windows it fails when it is opened.
extern const bool kFolderInputFailsAtRead;

// True where a relative name is made absolute by putting the current
// directory in front of it as typed (".." kept, for the system to follow);
// Windows makes it absolute itself (backslashes, ".." taken away).
extern const bool kAbsolutePathsKeepTheTypedName;

// How many steps of a sweep over every width one tool run stands for:
// starting a program under wine takes some 100-300 ms, so on Windows a sweep
// runs the tools at every kSweepStride-th step (and its last) only.
extern const int kSweepStride;

// Makes a FIFO at `path` (mode 0600); false where the system has none.
bool makeFifo(const std::string& path);
extern const bool kFifosWork;

// Skips the case with "needs " `what` unless `condition` holds.
#define SKIP_UNLESS_SYSTEM_CAN(condition, what)                   \
  do {                                                           \
    if (!(condition)) GTEST_SKIP() << "needs " << what;          \
  } while (false)
