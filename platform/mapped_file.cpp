/*
 * Maps a regular file read-only into memory. open() checks the file through fstat, maps it
 * privately with its pages populated at once, and closes the descriptor before returning. The
 * destructor unmaps.
 */
#include "mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

MappedFile::~MappedFile() {
  if (data_ != nullptr) munmap(const_cast<uint8_t*>(data_), size_);
}

MappedFile::Status MappedFile::open(const std::string& path, uint64_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Status::NotFound : Status::Unreadable;
  struct stat info {};
  Status status = Status::Unreadable;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= maxBytes) {
    status = Status::Ok;
    // A zero-length mapping is not made, so an empty file is Ok with null data and size zero.
    if (info.st_size > 0) {
      void* mapped = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (mapped == MAP_FAILED) {
        status = Status::Unreadable;
      } else {
        data_ = static_cast<const uint8_t*>(mapped);
        size_ = static_cast<size_t>(info.st_size);
      }
    }
  }
  // The mapping stays valid after its descriptor is closed.
  close(fd);
  return status;
}
