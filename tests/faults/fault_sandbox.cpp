#include "fault_sandbox.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

bool enterOwnNamespace() {
  if (unshare(CLONE_NEWNS) != 0) return false;
  // Mounts made from here on must not spread back to the parent namespace.
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace

bool canMount() {
  static const bool allowed = enterOwnNamespace();
  return allowed;
}

ScopedMount::~ScopedMount() {
  if (!path_.empty()) umount2(path_.c_str(), MNT_DETACH);
}

bool mountTmpfs(const std::string& path, size_t bytes, ScopedMount& mount) {
  if (!canMount()) return false;
  std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
  mount.adopt(path);
  return true;
}

bool fillUp(const std::string& dir) {
  int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::vector<char> block(4096, 'f');
  bool full = false;
  for (size_t size = block.size(); size > 0;) {
    ssize_t n = write(fd, block.data(), size);
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    full = n < 0 && errno == ENOSPC;
    if (!full) break;
    size /= 2;  // then smaller writes for what is left of the last block
  }
  close(fd);
  return full;
}

bool makeReadOnly(const std::string& path, ScopedMount& mount) {
  if (canMount()) {
    if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    mount.adopt(path);
    return ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  if (geteuid() == 0) return false;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  mode_t readOnly = st.st_mode & (S_ISDIR(st.st_mode) ? 0555 : 0444);
  return chmod(path.c_str(), readOnly) == 0;
}
