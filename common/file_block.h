// Whole-file block reads into the tools' fixed, zero-filled buffers, and the
// guard that closes a tool's open stream on every exit path.
#pragma once

#include <cstdint>
#include <cstdio>

// Holds one open stream (or none) and closes it when destroyed. A tool that
// must close earlier calls close() itself.
class FileCloser {
 public:
  explicit FileCloser(std::FILE* file = nullptr) : file_(file) {}
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  ~FileCloser() { close(); }

  std::FILE* get() const { return file_; }
  void reset(std::FILE* file) {
    close();
    file_ = file;
  }
  void close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
  }

 private:
  std::FILE* file_;
};

// Clears `buffer` and reads up to `capacity` bytes of `file` into it in one
// block, through the read loop of input_file.h, so a pipe or FIFO fills it as
// a file does; the capacity is the cap of the format (bytes past it are never
// read). Bytes past the end of a shorter file stay zero. False on a read error.
bool readFileBlock(std::FILE* file, uint8_t* buffer, uint32_t capacity);
