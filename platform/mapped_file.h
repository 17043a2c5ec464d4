// MappedFile: a whole regular file mapped read-only into memory, for readers
// that look at every byte once. Reading a file of a few hundred kilobytes into
// fresh memory costs more than the rest of a tool's run (every new page is
// zeroed, faulted in and copied into); a mapping shows the page cache itself,
// its pages populated in one go.
//
// The mapping is private and read-only, so nothing is ever written back. A
// file that another process cuts short while it is mapped would make reading
// its lost end fault; the tools read their inputs for a few milliseconds and
// never change them, and the files they write are replaced by rename, never
// cut in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class MappedFile {
 public:
  enum class Status { Ok, NotFound, Unreadable };

  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // Maps `path` when it names a regular file of at most `maxBytes` bytes.
  // NotFound when it does not exist; Unreadable for anything else that fails
  // (not a regular file, too large, no permission). An empty file maps to no
  // bytes.
  Status open(const std::string& path, uint64_t maxBytes);

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};
