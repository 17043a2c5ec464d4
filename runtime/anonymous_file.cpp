// Files without a name; see anonymous_file.h.
#include "anonymous_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

bool AnonymousFile::make(const char* name) {
  fd_ = memfd_create(name, MFD_CLOEXEC);
  if (fd_ >= 0) return true;
  // Where memfd_create fails, an unnamed file in TMPDIR, or in /tmp when TMPDIR is unset or empty;
  // fd_ stays -1 if both fail.
  const char* tmp = std::getenv("TMPDIR");
  fd_ = open(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  return fd_ >= 0;
}

std::string AnonymousFile::path() const { return "/dev/fd/" + std::to_string(fd_); }

bool AnonymousFile::read(long limit, std::string& text) const {
  text.clear();
  char buffer[65536];
  off_t offset = 0;
  for (;;) {
    // pread reads at its own offset, so the descriptor's file position is left untouched.
    ssize_t got = pread(fd_, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    text.append(buffer, static_cast<size_t>(got));
    offset += got;
    // Checked after each block, so text may exceed `limit` by up to one block before false is
    // returned.
    if (static_cast<long>(text.size()) > limit) return false;
  }
}

AnonymousFile::~AnonymousFile() {
  if (fd_ >= 0) close(fd_);
}
