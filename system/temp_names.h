// The names of the temporary files beside an output, the same on every
// system: ".tw" and six letters or digits (9 bytes, so one fits beside any
// name a directory takes), from a mix of the clock, the process and a
// counter. A name that exists already is simply tried again with the next
// mix, at most kMaxNameTries times.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for ".twXXXXXX" and its terminating zero.
constexpr size_t kTempNameBytes = 16;
// Temporaries one process holds at once: an OutputBatch's staged files and
// the old files it keeps (OutputBatch::kMaxStaged each), and a few more.
constexpr size_t kMaxTemporaries = 2 * 256 + 8;
constexpr int kMaxNameTries = 100;

// A new name into `name`; `clock` and `process` are the system's (any
// value that changes fast, and the process id).
void makeTemporaryName(char (&name)[kTempNameBytes], uint64_t clock, uint64_t process);
