// The read loop behind every input: a regular file's size is taken as a hint
// (and as a quick refusal), everything else is read in growing blocks.
#include "input_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

// The first block of an input whose size is not known in advance.
constexpr size_t kFirstBlockBytes = size_t{64} << 10;

}  // namespace

size_t readUpTo(std::FILE* file, uint8_t* buffer, size_t capacity, bool& failed) {
  size_t total = 0;
  while (total < capacity) {
    errno = 0;
    size_t n = std::fread(buffer + total, 1, capacity - total, file);
    total += n;
    // A signal that interrupts a read of a pipe or terminal is no read error.
    if (std::ferror(file) && errno == EINTR) {
      std::clearerr(file);
      continue;
    }
    if (n == 0 || std::feof(file) || std::ferror(file)) break;
  }
  failed = std::ferror(file) != 0;
  return total;
}

FileIdentity identityOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  return FileIdentity{true, info.st_dev, info.st_ino};
}

FileIdentity identityOfStream(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0) return {};
  return FileIdentity{true, info.st_dev, info.st_ino};
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

InputRead readInputFile(const std::string& path, size_t cap, BulkBytes& bytes,
                        FileIdentity* identity) {
  bytes.clear();
  // Opening a FIFO waits for its writer, and a signal may cut the wait short.
  std::FILE* opened;
  do opened = std::fopen(path.c_str(), "rb");
  while (opened == nullptr && errno == EINTR);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, &std::fclose);
  if (!file) return errno == ENOENT ? InputRead::Missing : InputRead::Unreadable;

  // One byte past the cap tells an input at the cap from a longer one.
  const size_t limit = cap + 1;
  size_t block = kFirstBlockBytes;
  struct stat info {};
  if (fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode)) return InputRead::Unreadable;
  if (S_ISREG(info.st_mode)) {
    if (static_cast<uint64_t>(info.st_size) > cap) return InputRead::TooLarge;
    // The size is only a hint: the file may grow or shrink while it is read.
    block = static_cast<size_t>(info.st_size) + 1;
  }

  size_t total = 0;
  for (;;) {
    bytes.resize(std::min(limit, total + block));
    bool failed = false;
    size_t n = readUpTo(file.get(), bytes.data() + total, bytes.size() - total, failed);
    total += n;
    if (failed) {
      bytes.clear();
      return InputRead::Unreadable;
    }
    if (total == limit) {
      bytes.clear();
      return InputRead::TooLarge;
    }
    if (total < bytes.size()) break;  // the end of the input
    block = std::max(block, total);   // the blocks double
  }
  bytes.resize(total);
  if (identity != nullptr) *identity = FileIdentity{true, info.st_dev, info.st_ino};
  return InputRead::Ok;
}
