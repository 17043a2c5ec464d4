// The Windows part of the run's record (run_files.h): identities by volume
// serial number and 128-bit file id, and the names that lead to standard
// output.
#include "run_files.h"

#include <cerrno>
#include <cstring>

#include "file_identity.h"
#include "wide_path.h"


// Succeeds only for a disk file handle whose information can be read; `regular` is optional and
// may be null.
bool fileIdentityOf(HANDLE handle, FileIdentity& id, bool* regular) {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(handle, &info))
    return false;
  // The 128-bit id with its 64-bit volume serial number (Windows 8 and
  // later); the 64-bit file index only where the system does not have it.
  FILE_ID_INFO full;
  // The identity is cleared before it is filled, so inodeHigh stays at its default when only the
  // 64-bit index is available.
  id = FileIdentity{};
  id.known = true;
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &full, sizeof full)) {
    uint64_t halves[2];
    static_assert(sizeof halves == sizeof full.FileId.Identifier, "a 128-bit id");
    std::memcpy(halves, full.FileId.Identifier, sizeof halves);
    id.device = full.VolumeSerialNumber;
    id.inode = halves[0];
    id.inodeHigh = halves[1];
  } else {
    id.device = info.dwVolumeSerialNumber;
    id.inode = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  }
  // Regular here only means not a directory.
  if (regular != nullptr) *regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  return true;
}

bool fileIdentityOf(const std::wstring& path, FileIdentity& id, bool* regular) {
  if (path.empty()) return false;
  // Zero access with every share mode keeps other holders of the file unblocked, and
  // FILE_FLAG_BACKUP_SEMANTICS lets a directory open too; the handle is closed before returning.
  HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = fileIdentityOf(handle, id, regular);
  CloseHandle(handle);
  return known;
}

int errnoOfSystemError(DWORD error) {
  // Each unlisted code maps to EIO; busy codes such as ERROR_SHARING_VIOLATION map to EACCES, like
  // a refused permission.
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE: return EINVAL;
    case ERROR_DIRECTORY: return ENOTDIR;
    default: return EIO;
  }
}

void noteRunInputPath(const std::string& path) {
  FileIdentity id;
  bool regular = false;
  // Paths that do not open and directories are skipped without error; only regular files are
  // recorded.
  if (fileIdentityOf(longPath(path), id, &regular) && regular) noteRunInput(id);
}

bool leadsToStandardOutput(const std::string& path) {
  if (path == "/dev/stdout") return true;
  HANDLE standardOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  if (standardOutput == nullptr || standardOutput == INVALID_HANDLE_VALUE) return false;
  // A console name leads to standard output only when that handle is itself a console, so
  // GetConsoleMode succeeds; a redirected standard output makes this false.
  if (reservedNameOf(path) == Reserved::Console) {
    DWORD mode = 0;
    return GetFileType(standardOutput) == FILE_TYPE_CHAR && GetConsoleMode(standardOutput, &mode);
  }
  // Other names compare identities; a pipe or console standard output has none, so the result is
  // false.
  FileIdentity named, standard;
  return fileIdentityOf(longPath(path), named) && fileIdentityOf(standardOutput, standard) &&
         sameFile(named, standard);
}
