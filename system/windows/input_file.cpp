// The read loop behind every input, on Windows: the file is opened through
// its long path (any length, any UTF-8 name), a disk file's size is taken as a
// hint (and as a quick refusal), everything else is read in growing blocks.
// Identity is the volume serial number and the file index (input_file.h).
#include "input_file.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "file_identity.h"
#include "run_files.h"
#include "run_reason.h"
#include "wide_path.h"

namespace {

// The first block of an input whose size is not known in advance.
constexpr size_t kFirstBlockBytes = size_t{64} << 10;

FileIdentity identityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return {};
  return FileIdentity{true, info.dwVolumeSerialNumber,
                      (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace

size_t readUpTo(std::FILE* file, uint8_t* buffer, size_t capacity, bool& failed) {
  size_t total = 0;
  while (total < capacity) {
    size_t n = std::fread(buffer + total, 1, capacity - total, file);
    total += n;
    if (n == 0 || std::feof(file) || std::ferror(file)) break;
  }
  failed = std::ferror(file) != 0;
  return total;
}

FileIdentity identityOf(const std::string& path) {
  const std::wstring name = longPath(path);
  if (name.empty()) return {};
  HANDLE handle = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  FileIdentity identity = identityOfHandle(handle);
  CloseHandle(handle);
  return identity;
}

FileIdentity identityOfStream(std::FILE* file) {
  return identityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

InputRead readInputFile(const std::string& path, size_t cap, BulkBytes& bytes,
                        FileIdentity* identity) {
  bytes.clear();
  const std::wstring name = longPath(path);
  if (name.empty()) return InputRead::Unreadable;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(_wfopen(name.c_str(), L"rb"), &std::fclose);
  if (!file) {
    int error = errno;
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      error = EISDIR;
    noteSystemReason(path, error);
    return error == ENOENT ? InputRead::Missing : InputRead::Unreadable;
  }

  // One byte past the cap tells an input at the cap from a longer one.
  const size_t limit = cap + 1;
  size_t block = kFirstBlockBytes;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file.get())));
  RunFileId id;
  bool regular = false;
  // No output of the run may replace it.
  if (runFileIdOf(handle, id, &regular) && regular) noteRunInput(id);
  if (GetFileType(handle) == FILE_TYPE_DISK) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle, &size)) {
      noteSystemReason(path, errnoOfSystemError(GetLastError()));
      return InputRead::Unreadable;
    }
    if (static_cast<uint64_t>(size.QuadPart) > cap) {
      noteReason(path, "more than " + std::to_string(cap) + " bytes, over the size limit");
      return InputRead::TooLarge;
    }
    // The size is only a hint: the file may grow or shrink while it is read.
    block = static_cast<size_t>(size.QuadPart) + 1;
  }

  size_t total = 0;
  for (;;) {
    bytes.resize(std::min(limit, total + block));
    bool failed = false;
    size_t n = readUpTo(file.get(), bytes.data() + total, bytes.size() - total, failed);
    total += n;
    if (failed) {
      noteSystemReason(path, errno != 0 ? errno : EIO);
      bytes.clear();
      return InputRead::Unreadable;
    }
    if (total == limit) {
      noteReason(path, "more than " + std::to_string(cap) + " bytes, over the size limit");
      bytes.clear();
      return InputRead::TooLarge;
    }
    if (total < bytes.size()) break;  // the end of the input
    block = std::max(block, total);   // the blocks double
  }
  bytes.resize(total);
  if (identity != nullptr) *identity = identityOfHandle(handle);
  return InputRead::Ok;
}
