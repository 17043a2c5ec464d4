// The system's part of reading an input: opening it and saying what it is.
// The read loop, its caps and its growth are written once (input_file.cpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "input_file.h"

struct InputSource {
  std::FILE* file = nullptr;  // the caller closes it
  bool regular = false;       // a regular (disk) file: `size` is its size when opened
  uint64_t size = 0;
  FileIdentity identity;      // where the system can tell
};

// Opens `path` for reading. 0 on success, else the errno of the failure
// (EISDIR for a directory, whichever step found it).
int openInputSource(const std::string& path, InputSource& source);
