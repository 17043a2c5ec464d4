// Puts a whole new file in place of an output on Windows: by a rename of a
// temporary, rewritten in place after writing its growth first, or written
// straight to a device (the rules are in file_replace.h).
#include "file_replace.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "file_identity.h"
#include "run_files.h"
#include "wide_path.h"

namespace {

// A file another process holds open (a virus scanner, an indexer, a reader
// without FILE_SHARE_DELETE) blocks a rename for a moment: the rename is
// tried again this many times, this far apart (about one second in all).
constexpr int kRenameTries = 40;
constexpr DWORD kRenameWaitMs = 25;
// SetFileInformationByHandle's class for the rename with flags (Windows 10
// 1709), and its flags, which the compiler's headers give only for newer
// targets. The flags take the first four bytes of FILE_RENAME_INFO.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;
// The attributes a replaced file passes on to its successor (ReplaceFileW
// does so too, but not every implementation of it: wine's does not).
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// One WriteFile call writes at most this much.
constexpr size_t kMaxWriteBytes = size_t{1} << 30;

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool writeAll(HANDLE handle, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min(size, kMaxWriteBytes));
    if (!WriteFile(handle, bytes, chunk, &written, nullptr) || written == 0) return false;
    bytes += written;
    size -= written;
  }
  return true;
}

bool seek(HANDLE handle, uint64_t offset) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) != 0;
}

bool writeAllAt(HANDLE handle, const uint8_t* bytes, size_t size, uint64_t offset) {
  return seek(handle, offset) && writeAll(handle, bytes, size);
}

bool cutTo(HANDLE handle, uint64_t size) { return seek(handle, size) && SetEndOfFile(handle); }

// Errors that mean another process holds the file for a moment.
bool isBusy(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION || error == ERROR_USER_MAPPED_FILE;
}

// The rename with POSIX semantics (Windows 10 1709 and later, NTFS): the
// name changes at once even while other handles hold the old file open.
// False where the system or the file system does not have it.
bool renameByHandle(HANDLE temp, const std::wstring& to) {
  const size_t nameBytes = to.size() * sizeof(wchar_t);
  std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  const DWORD flags = kRenameReplaceIfExists | kRenamePosixSemantics;
  std::memcpy(buffer.data(), &flags, sizeof flags);
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(info->FileName, to.c_str(), nameBytes);
  return SetFileInformationByHandle(temp, kFileRenameInfoEx, info,
                                    static_cast<DWORD>(buffer.size())) != 0;
}

// Rewrites the open file `file` in place, its growth first.
bool rewriteInPlace(HANDLE file, const uint8_t* bytes, size_t size) {
  StopSignalsBlocked stops;
  LARGE_INTEGER now;
  if (!GetFileSizeEx(file, &now)) return false;
  const uint64_t oldSize = static_cast<uint64_t>(now.QuadPart);
  // The growth is written first (the system cannot be asked to reserve the
  // room everywhere): when it does not fit, the file is cut back to its old
  // size and nothing of the old bytes has changed.
  if (size > oldSize && !writeAllAt(file, bytes + oldSize, size - oldSize, oldSize)) {
    cutTo(file, oldSize);
    return false;
  }
  return writeAllAt(file, bytes, size, 0) && cutTo(file, size) && FlushFileBuffers(file);
}

}  // namespace

// Windows has no umask, no file-size limit and nothing to flush in a
// directory (the rename is written through), so a batch holds nothing.
OutputBatch::OutputBatch() : umask_(0), fileSizeLimited_(false) {}

OutputBatch::~OutputBatch() {
  flushDirectories();
  for (int id : placedOutputs_) forgetRunOutput(id);
}

bool OutputBatch::finish() {
  flushDirectories();
  return true;
}

void OutputBatch::flushDirectories() { count_ = 0; }

FileReplacer::~FileReplacer() { discard(); }

void FileReplacer::discard() {
  if (tempFd_ >= 0) _close(tempFd_);
  tempFd_ = -1;
  if (tempName_[0] != '\0') dropTemporary(target_.directory, tempName_);
  tempName_[0] = '\0';
  method_ = Method::None;
  forUpdate_ = false;
  target_.reset();
}

const std::string& FileReplacer::target() const {
  if (!described_ && !target_.path.empty()) {
    targetPath_ = narrow(plainPath(target_.path));
    described_ = true;
  }
  return targetPath_;
}

std::FILE* FileReplacer::openForUpdate(const std::string& path) {
  discard();
  Refusal refusal;
  if (!openTarget(path, OpenPurpose::Update, target_, refusal)) {
    error_ = refusal != Refusal::None ? refusalAt(path, refusal)
                                      : systemError(path, errnoOfSystemError(GetLastError()));
    return nullptr;
  }
  HANDLE process = GetCurrentProcess();
  HANDLE reader = INVALID_HANDLE_VALUE;
  int fd = -1;
  if (DuplicateHandle(process, target_.handle, process, &reader, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    fd = _open_osfhandle(reinterpret_cast<intptr_t>(reader), 0);
    if (fd < 0) CloseHandle(reader);
  }
  // The duplicate shares the file position: it starts at the first byte.
  std::FILE* stream = fd >= 0 && seek(reader, 0) ? _fdopen(fd, "rb") : nullptr;
  if (stream == nullptr) {
    if (fd >= 0) _close(fd);
    discard();
    return nullptr;
  }
  path_ = path;
  forUpdate_ = true;
  return stream;
}

bool FileReplacer::open(const std::string& path) {
  if (!(forUpdate_ && path == path_ && method_ == Method::None)) {
    discard();
    Refusal refusal;
    if (!openTarget(path, OpenPurpose::Replace, target_, refusal)) {
      error_ = refusal != Refusal::None ? refusalAt(path, refusal)
                                        : systemError(path, errnoOfSystemError(GetLastError()));
      return false;
    }
  }
  path_ = path;
  targetPath_ = path;
  described_ = true;
  // The tools then print no success line: the stream holds exactly the file.
  if (leadsToStandardOutput(path)) noteOutputThroughStandardOutput();
  switch (target_.kind) {
    case TargetKind::Descriptor:
    case TargetKind::Device: method_ = Method::Direct; return true;
    case TargetKind::Missing:
      described_ = false;
      if (prepareRename()) return true;
      break;
    case TargetKind::Regular:
      described_ = false;
      // A rename would cut a hard link off; the file is rewritten instead.
      if (target_.links == 1 && prepareRename()) return true;
      method_ = Method::InPlace;
      return true;
    case TargetKind::None: break;
  }
  error_ = systemError(path, errnoOfSystemError(GetLastError()));
  discard();
  return false;
}

bool FileReplacer::prepareRename() {
  HANDLE temp = createTemporary(target_.directory, tempName_);
  if (temp == INVALID_HANDLE_VALUE) {
    tempName_[0] = '\0';
    return false;
  }
  tempFd_ = _open_osfhandle(reinterpret_cast<intptr_t>(temp), 0);
  if (tempFd_ < 0) {
    CloseHandle(temp);
    dropTemporary(target_.directory, tempName_);
    tempName_[0] = '\0';
    return false;
  }
  method_ = Method::Rename;
  return true;
}

bool FileReplacer::commit(const uint8_t* bytes, size_t size) {
  bool ok = false;
  // An input the run read after open() (beastpack's pictures) is never written.
  if (target_.kind == TargetKind::Regular && isRunInput(RunFileId{target_.volume, target_.index})) {
    SetLastError(ERROR_ACCESS_DENIED);
    method_ = Method::None;
  }
  switch (method_) {
    case Method::Rename: ok = commitRename(bytes, size); break;
    case Method::InPlace: ok = rewriteInPlace(target_.handle, bytes, size); break;
    case Method::Direct: ok = commitDirect(bytes, size); break;
    case Method::None: break;
  }
  if (!ok) error_ = systemError(path_, errnoOfSystemError(GetLastError()));
  if (ok && batch_ != nullptr) {
    ++batch_->placed_;
    // Still an output of the run: a later name of the batch that leads here
    // is refused as well.
    batch_->placedOutputs_.push_back(target_.outputId);
    target_.outputId = -1;
  }
  discard();  // also gives up the lock, after the file is in place
  return ok;
}

bool FileReplacer::commitRename(const uint8_t* bytes, size_t size) {
  HANDLE temp = handleOf(tempFd_);
  if (!writeAll(temp, bytes, size) || !FlushFileBuffers(temp)) return false;
  RunFileId written;
  if (runFileIdOf(temp, written)) noteRunOutputFile(target_.outputId, written);
  const std::wstring tempPath = temporaryPath(target_.directory, tempName_);
  const bool existing = target_.kind == TargetKind::Regular;

  // A new file takes the directory's inherited ACL, which the temporary has
  // already: the rename by handle keeps it.
  bool renamed = !existing && renameByHandle(temp, target_.path);
  _close(tempFd_);
  tempFd_ = -1;
  if (existing && (target_.attributes & kKeptAttributes) != 0)
    SetFileAttributesW(tempPath.c_str(), target_.attributes & kKeptAttributes);
  for (int attempt = 0; !renamed && attempt < kRenameTries; ++attempt) {
    if (attempt > 0) Sleep(kRenameWaitMs);
    // Once the lock is gone another run may have put its file there: this
    // run's bytes were made from the old one, so it fails rather than
    // replace the other run's work.
    if (existing && target_.handle == INVALID_HANDLE_VALUE && !targetStillNamed(target_)) break;
    if (existing) {
      // ReplaceFileW gives the new file the old one's ACL, attributes,
      // creation time and short name.
      renamed = ReplaceFileW(target_.path.c_str(), tempPath.c_str(), nullptr,
                             REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                             nullptr, nullptr) != 0;
    } else {
      renamed = MoveFileExW(tempPath.c_str(), target_.path.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    if (renamed) break;
    const DWORD error = GetLastError();
    // The replaced file cannot be removed or renamed while this run holds
    // it open (older systems, wine): the lock goes first. The next run
    // that waited for it finds the name changed when it commits, and fails
    // rather than put back what this run replaced.
    if (existing && target_.handle != INVALID_HANDLE_VALUE &&
        (isBusy(error) || error == ERROR_UNABLE_TO_REMOVE_REPLACED)) {
      CloseHandle(target_.handle);
      target_.handle = INVALID_HANDLE_VALUE;
      continue;
    }
    if (!isBusy(error) && error != ERROR_UNABLE_TO_REMOVE_REPLACED) break;
  }
  if (!renamed) return false;
  forgetTemporary(target_.directory, tempName_);
  tempName_[0] = '\0';
  return true;
}

bool FileReplacer::commitDirect(const uint8_t* bytes, size_t size) {
  // What the run printed before goes first when the handle is its own
  // standard output.
  if (target_.kind == TargetKind::Descriptor) std::fflush(nullptr);
  if (!writeAll(target_.handle, bytes, size)) return false;
  // Devices and pipes keep nothing to flush; a disk file behind a standard
  // handle is flushed.
  return GetFileType(target_.handle) != FILE_TYPE_DISK || FlushFileBuffers(target_.handle);
}

bool FileReplacer::isFile(const FileIdentity& file) const {
  return target_.kind == TargetKind::Regular && file.known && file.device == target_.volume &&
         file.inode == target_.index;
}

ReplaceResult replaceFile(const std::string& path, const uint8_t* bytes, size_t size,
                          FileError* error) {
  FileReplacer out;
  ReplaceResult result = ReplaceResult::Ok;
  if (!out.open(path)) {
    result = ReplaceResult::OpenFailed;
  } else if (!out.commit(bytes, size)) {
    result = ReplaceResult::WriteFailed;
  }
  if (error != nullptr) *error = out.error();
  return result;
}
