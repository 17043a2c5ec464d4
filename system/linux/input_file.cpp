// Opening an input on Linux (input_source.h), and the identity of a file:
// its device and inode.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "input_file.h"
#include "input_source.h"
#include "run_file_id.h"


int openInputSource(const std::string& path, InputSource& source) {
  // Opening a FIFO waits for its writer, and a signal may cut the wait short.
  std::FILE* file;
  do file = std::fopen(path.c_str(), "rb");
  while (file == nullptr && errno == EINTR);
  if (file == nullptr) return errno != 0 ? errno : EIO;
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    std::fclose(file);
    return error;
  }
  source.file = file;
  source.regular = S_ISREG(info.st_mode);
  source.size = static_cast<uint64_t>(info.st_size);
  source.identity = fileIdentityOf(info);
  return 0;
}

FileIdentity identityOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  return fileIdentityOf(info);
}

FileIdentity identityOfStream(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0) return {};
  return fileIdentityOf(info);
}
