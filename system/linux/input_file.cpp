// The read loop behind every input: a regular file's size is taken as a hint
// (and as a quick refusal), everything else is read in growing blocks.
#include "input_file.h"

#include "run_file_id.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <memory>

#include "run_reason.h"

namespace {

// The first block of an input whose size is not known in advance, and the
// most its blocks grow by at a time.
constexpr size_t kFirstBlockBytes = size_t{64} << 10;
constexpr size_t kMaxBlockBytes = size_t{1} << 20;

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

namespace {

InputRead overCap(const std::string& path, size_t cap) {
  noteReason(path, "more than " + std::to_string(cap) + " bytes, over the size limit");
  return InputRead::TooLarge;
}

}  // namespace

InputRead readInputFile(const std::string& path, size_t cap, BulkBytes& bytes,
                        FileIdentity* identity) {
  bytes.clear();
  // Opening a FIFO waits for its writer, and a signal may cut the wait short.
  std::FILE* opened;
  do opened = std::fopen(path.c_str(), "rb");
  while (opened == nullptr && errno == EINTR);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, &std::fclose);
  if (!file) {
    int error = errno;
    noteSystemReason(path, error);
    return error == ENOENT ? InputRead::Missing : InputRead::Unreadable;
  }

  // One byte past the cap tells an input at the cap from a longer one.
  const size_t limit = cap + 1;
  size_t block = kFirstBlockBytes;
  struct stat info {};
  if (fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode)) {
    noteSystemReason(path, S_ISDIR(info.st_mode) ? EISDIR : errno);
    return InputRead::Unreadable;
  }
  // No output of the run may replace it.
  if (S_ISREG(info.st_mode)) noteRunInput(runFileIdOf(info));
  const bool sized = S_ISREG(info.st_mode);
  if (sized) {
    if (static_cast<uint64_t>(info.st_size) > cap) return overCap(path, cap);
    // The size is only a hint: the file may grow or shrink while it is read.
    block = static_cast<size_t>(info.st_size) + 1;
  } else {
    // Room for the whole cap is set aside (address space only: a page costs
    // memory once it is written), so the buffer never moves while it grows
    // and a pipe needs about the memory its bytes fill, as a file does,
    // rather than the old and the new buffer at each doubling.
    bytes.reserve(limit);
  }

  size_t total = 0;
  for (;;) {
    bytes.resize(std::min(limit, total + block));
    bool failed = false;
    size_t n = readUpTo(file.get(), bytes.data() + total, bytes.size() - total, failed);
    total += n;
    if (failed) {
      bytes.clear();
      noteSystemReason(path, errno != 0 ? errno : EIO);
      return InputRead::Unreadable;
    }
    if (total == limit) {
      bytes.clear();
      return overCap(path, cap);
    }
    if (total < bytes.size()) break;  // the end of the input
    // The blocks double; into the space set aside, by at most kMaxBlockBytes.
    block = sized ? std::max(block, total) : std::min(std::max(block, total), kMaxBlockBytes);
  }
  bytes.resize(total);
  if (identity != nullptr) *identity = FileIdentity{true, info.st_dev, info.st_ino};
  return InputRead::Ok;
}
