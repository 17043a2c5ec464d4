// Whole-file input through the system's own open and read, so that a pipe
// reads the same as a file and a short read is never taken for the end.
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr size_t kReadChunk = 65536;

// Closes the descriptor on every path out of readInputFile.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

FileIdentity identityOfStat(const struct stat& info) {
  return FileIdentity{true, info.st_dev, info.st_ino};
}

bool readAll(int fd, size_t capacity, std::vector<uint8_t>& bytes) {
  for (;;) {
    // One byte beyond the cap tells an over-long input from one that fits.
    size_t have = bytes.size();
    size_t want = std::min(kReadChunk, capacity + 1 - have);
    bytes.resize(have + want);
    ssize_t got = ::read(fd, bytes.data() + have, want);
    if (got < 0) {
      bytes.resize(have);
      if (errno == EINTR) continue;
      return false;
    }
    bytes.resize(have + static_cast<size_t>(got));
    if (bytes.size() > capacity) return false;
    if (got == 0) return true;
  }
}

}  // namespace

FileIdentity identityOf(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return {};
  return identityOfStat(info);
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

bool readInputFile(const std::string& path, size_t capacity, std::vector<uint8_t>& bytes,
                   FileIdentity* identity) {
  bytes.clear();
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return false;
  struct stat info;
  if (::fstat(file.fd, &info) != 0 || S_ISDIR(info.st_mode)) return false;
  if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > capacity) return false;
  if (!readAll(file.fd, capacity, bytes)) {
    bytes.clear();
    return false;
  }
  if (identity != nullptr) *identity = identityOfStat(info);
  return true;
}
