// A file's identity for the run's record (run_files.h) from what stat()
// says of it: its device and inode.
#pragma once

#include <sys/stat.h>

#include "run_files.h"

inline RunFileId runFileIdOf(const struct stat& st) {
  return RunFileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}
