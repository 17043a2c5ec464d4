// Readers that take a file name must give the same result when the name is a
// FIFO, which can be read only once, from its start, without seeking. A
// FifoFile is a FIFO in a private temporary directory; feed() hands its name
// to a reader while a second thread writes one input into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class FifoFile {
 public:
  FifoFile();
  FifoFile(const FifoFile&) = delete;
  FifoFile& operator=(const FifoFile&) = delete;
  ~FifoFile();

  // Calls `read` with the FIFO's name while `size` bytes are written into it;
  // returns once the writer is done, whether the reader took every byte,
  // stopped early or never opened the FIFO at all.
  void feed(const uint8_t* data, size_t size, const std::function<void(const std::string&)>& read);

 private:
  std::string dir_;
  std::string path_;
};
