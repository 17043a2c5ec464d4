// The Windows part of the run's record (run_files.h): identities by volume
// serial number and file index, and the names that lead to standard output.
#include "run_files.h"

#include <cerrno>

#include "file_identity.h"
#include "wide_path.h"


bool runFileIdOf(HANDLE handle, RunFileId& id, bool* regular) {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(handle, &info))
    return false;
  id.device = info.dwVolumeSerialNumber;
  id.index = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  if (regular != nullptr) *regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  return true;
}

bool runFileIdOf(const std::wstring& path, RunFileId& id, bool* regular) {
  if (path.empty()) return false;
  HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = runFileIdOf(handle, id, regular);
  CloseHandle(handle);
  return known;
}

int errnoOfSystemError(DWORD error) {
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
  RunFileId id;
  bool regular = false;
  if (runFileIdOf(longPath(path), id, &regular) && regular) noteRunInput(id);
}

bool leadsToStandardOutput(const std::string& path) {
  if (path == "/dev/stdout") return true;
  HANDLE standardOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  if (standardOutput == nullptr || standardOutput == INVALID_HANDLE_VALUE) return false;
  if (reservedNameOf(path) == Reserved::Console) {
    DWORD mode = 0;
    return GetFileType(standardOutput) == FILE_TYPE_CHAR && GetConsoleMode(standardOutput, &mode);
  }
  RunFileId named, standard;
  return runFileIdOf(longPath(path), named) && runFileIdOf(standardOutput, standard) &&
         named.device == standard.device && named.index == standard.index;
}
