// The read loop behind every input (input_file.h), the same on every system:
// a regular file's size is taken as a hint (and as a quick refusal);
// anything else is read in blocks that grow into room set aside for the
// whole cap. Opening the input is the system's part (input_source.h).
#include "input_file.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "input_source.h"
#include "run_files.h"

namespace {

// The first block of an input whose size is not known in advance, and the
// most its blocks grow by at a time.
constexpr size_t kFirstBlockBytes = size_t{64} << 10;
constexpr size_t kMaxBlockBytes = size_t{1} << 20;

InputRead fail(FileError* error, FileError value, InputRead result) {
  if (error != nullptr) *error = std::move(value);
  return result;
}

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

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode &&
         a.inodeHigh == b.inodeHigh;
}

InputRead readInputFile(const std::string& path, size_t cap, BulkBytes& bytes,
                        FileIdentity* identity, FileError* error) {
  bytes.clear();
  InputSource source;
  if (int code = openInputSource(path, source); code != 0)
    return fail(error, systemError(path, code),
                code == ENOENT ? InputRead::Missing : InputRead::Unreadable);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(source.file, &std::fclose);
  const FileError overCap = refusalAt(path, Refusal::TooLarge, cap);

  // No output of the run may replace it.
  if (source.regular && source.identity.known)
    noteRunInput(source.identity);
  // One byte past the cap tells an input at the cap from a longer one.
  const size_t limit = cap + 1;
  size_t block = kFirstBlockBytes;
  if (source.regular) {
    if (source.size > cap) return fail(error, overCap, InputRead::TooLarge);
    // The size is only a hint: the file may grow or shrink while it is read.
    block = static_cast<size_t>(source.size) + 1;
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
      const int code = errno;
      bytes.clear();
      return fail(error, systemError(path, code), InputRead::Unreadable);
    }
    if (total == limit) {
      bytes.clear();
      return fail(error, overCap, InputRead::TooLarge);
    }
    if (total < bytes.size()) break;  // the end of the input
    // The blocks double; into the space set aside, by at most kMaxBlockBytes.
    block = source.regular ? std::max(block, total)
                           : std::min(std::max(block, total), kMaxBlockBytes);
  }
  bytes.resize(total);
  if (identity != nullptr) *identity = source.identity;
  return InputRead::Ok;
}
