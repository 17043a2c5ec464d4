// gforth's names for the host files; see host_paths.h.
#include "host_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// "/dev/fd/" and the longest descriptor number, with the slash after it.
constexpr size_t kDescriptorPrefix = 8 + 10 + 1;

}  // namespace

bool HostPaths::add(const std::string& file) {
  std::error_code error;
  std::string absolute = std::filesystem::absolute(file, error).string();
  if (error) {
    errno = error.value();
    return false;
  }
  if (absolute.size() <= kLongestGforthName) {
    names_.push_back(absolute);
    shown_.addFile(absolute, file);
    return true;
  }
  // The shallowest folder whose rest of the path fits.
  for (size_t slash = absolute.find('/', 1); slash != std::string::npos;
       slash = absolute.find('/', slash + 1)) {
    std::string rest = absolute.substr(slash + 1);
    if (kDescriptorPrefix + rest.size() > kLongestGforthName) continue;
    std::string folder = absolute.substr(0, slash);
    int fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    fds_.push_back(fd);
    std::string prefix = "/dev/fd/" + std::to_string(fd) + "/";
    names_.push_back(prefix + rest);
    shown_.addFile(prefix + rest, file);
    shown_.addFolder(prefix, folder + "/");
    return true;
  }
  int fd = open(absolute.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  fds_.push_back(fd);
  names_.push_back("/dev/fd/" + std::to_string(fd));
  shown_.addFile(names_.back(), file);
  return true;
}

HostPaths::~HostPaths() {
  for (int fd : fds_) close(fd);
}
