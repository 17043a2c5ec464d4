/*
 * Each fuzz input lives in one memfd: the constructor creates it and names it under /proc/self/fd,
 * and assign rewrites its contents for each input.
 */
#include "memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include "fuzz_target.h"

MemoryFile::MemoryFile() {
  fd_ = memfd_create("fuzz-input", 0);
  fuzzExpect(fd_ >= 0, "memfd_create");
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() {
  if (fd_ >= 0) close(fd_);
}

void MemoryFile::assign(const uint8_t* data, size_t size) {
  // Truncating first drops bytes left by a longer earlier input.
  fuzzExpect(ftruncate(fd_, 0) == 0, "truncate the memory file");
  size_t done = 0;
  while (done < size) {
    // pwrite may write fewer bytes than asked; the loop continues from where it stopped.
    ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
    fuzzExpect(n > 0, "write the memory file");
    done += static_cast<size_t>(n);
  }
}
