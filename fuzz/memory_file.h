// Some readers take a file name rather than bytes (the palette reader, the
// image loaders). A MemoryFile holds one input in an anonymous in-memory file
// and names it through /proc/self/fd, so those readers are fuzzed through
// their real open, seek and read calls without touching the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class MemoryFile {
 public:
  MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile();

  // Replaces the file's contents with `size` bytes; aborts when that fails,
  // since every later result would be meaningless.
  void assign(const uint8_t* data, size_t size);
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};
