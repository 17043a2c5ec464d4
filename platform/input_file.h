// Reading a tool's input file whole, with a size cap of the caller's choosing.
//
// The file is opened read-only, so a read-only input can always be read. A
// regular file larger than the cap is refused from its size before anything is
// read; pipes, FIFOs and devices (/dev/stdin, say) are read to their end and
// refused as soon as more than the cap has arrived, so endless or huge inputs
// cost at most the cap in memory and time. A directory is refused.
//
// The identity (device and inode) of an input lets a tool refuse an output
// name that would replace one of its own inputs.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FileIdentity {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
};

// The identity of the file `path` names, links followed; unknown when it does
// not exist.
FileIdentity identityOf(const std::string& path);

// True when both identities are known and name the same file.
bool sameFile(const FileIdentity& a, const FileIdentity& b);

// Reads all of `path` into `bytes`. False, with `bytes` empty, when it cannot
// be opened or read, is a directory, or holds more than `capacity` bytes. On
// true `identity` (when given) is that of the file read.
bool readInputFile(const std::string& path, size_t capacity, std::vector<uint8_t>& bytes,
                   FileIdentity* identity = nullptr);
