// A file's identity (input_file.h) from what stat() says of it: its device
// and inode.
#pragma once

#include <sys/stat.h>

#include "run_files.h"

inline FileIdentity fileIdentityOf(const struct stat& st) {
  return FileIdentity{true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}
