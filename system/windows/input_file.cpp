// Opening an input on Windows (input_source.h): through its long path (any
// length, any UTF-8 name). A file's identity is its volume serial number and
// file index (input_file.h).
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "file_identity.h"
#include "input_file.h"
#include "input_source.h"
#include "wide_path.h"

namespace {

// Gives back a default FileIdentity when the handle is not a disk file or its information cannot
// be read, so a pipe or console input has no identity.
FileIdentity identityOfHandle(HANDLE handle) {
  FileIdentity id;
  if (!fileIdentityOf(handle, id)) return {};
  return id;
}

}  // namespace

// Returns 0 with source filled in, or an errno value; a path that longPath cannot convert gives
// EINVAL.
int openInputSource(const std::string& path, InputSource& source) {
  const std::wstring name = longPath(path);
  if (name.empty()) return EINVAL;
  std::FILE* file = _wfopen(name.c_str(), L"rb");
  if (file == nullptr) {
    // A failed open of a directory reports EISDIR rather than _wfopen's errno; any other failure
    // keeps errno, or EIO when errno is zero.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return EISDIR;
    return errno != 0 ? errno : EIO;
  }
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  source.file = file;
  source.identity = identityOfHandle(handle);
  // Only disk files set regular and size; if the size cannot be read the stream is closed and
  // source.file cleared, so the caller never holds a closed stream.
  if (GetFileType(handle) == FILE_TYPE_DISK) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle, &size)) {
      const int error = errnoOfSystemError(GetLastError());
      std::fclose(file);
      source.file = nullptr;
      return error;
    }
    source.regular = true;
    source.size = static_cast<uint64_t>(size.QuadPart);
  }
  return 0;
}

FileIdentity identityOf(const std::string& path) {
  FileIdentity id;
  if (!fileIdentityOf(longPath(path), id)) return {};
  return id;
}

FileIdentity identityOfStream(std::FILE* file) {
  return identityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
}
