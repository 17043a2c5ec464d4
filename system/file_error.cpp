// Errors of the seam as values (file_error.h).
#include "file_error.h"

#include <cerrno>

FileError systemError(const std::string& path, int code) {
  FileError error;
  // A zero code becomes EIO, so failed() still reports it.
  error.code = code != 0 ? code : EIO;
  error.path = path;
  return error;
}

// code stays 0, so failed() holds only while refusal is not None.
FileError refusalAt(const std::string& path, Refusal refusal, size_t limit) {
  FileError error;
  error.refusal = refusal;
  error.limit = limit;
  error.path = path;
  return error;
}
