// Walks an output path name by name through directory descriptors, following
// symbolic links under the protected-symlinks rule (see output_path.h).
#include "output_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Pushes the names of `text` so that the first name is on top.
void pushNames(const std::string& text, std::vector<std::string>& pending) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= text.size()) {
    size_t slash = text.find('/', start);
    if (slash == std::string::npos) slash = text.size();
    if (slash > start) names.push_back(text.substr(start, slash - start));
    start = slash + 1;
  }
  pending.insert(pending.end(), names.rbegin(), names.rend());
}

bool readLink(int dirFd, const std::string& name, std::string& target) {
  // Links under /proc report no useful size, so the buffer grows until the
  // text fits.
  for (size_t size = 256; size <= 1u << 20; size *= 2) {
    std::vector<char> buf(size);
    ssize_t n = readlinkat(dirFd, name.c_str(), buf.data(), buf.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < buf.size()) {
      target.assign(buf.data(), static_cast<size_t>(n));
      return !target.empty();
    }
  }
  return false;
}

// The protected-symlinks rule for a link owned by `linkOwner` in `dirFd`.
bool mayFollow(int dirFd, uid_t linkOwner) {
  struct stat dir;
  if (fstatat(dirFd, "", &dir, AT_EMPTY_PATH) != 0) return false;
  const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
  return !shared || linkOwner == geteuid() || linkOwner == dir.st_uid;
}

constexpr int kReadableDir = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int kPathDir = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens a directory that is known to be one ("/", ".", "..", or a name just
// looked at): for reading where it allows, else as a bare path descriptor.
int openKnownDir(int at, const char* name, bool& readable) {
  int fd = openat(at, name, kReadableDir);
  readable = fd >= 0;
  return fd >= 0 ? fd : openat(at, name, kPathDir);
}

}  // namespace

bool lookUpName(int dirFd, const char* name, NameEntry& entry) {
  entry = NameEntry();
  struct statx sx;
  if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MODE | STATX_UID | STATX_INO,
            &sx) != 0)
    return false;
  entry.exists = true;
  entry.mode = sx.stx_mode;
  entry.uid = sx.stx_uid;
  entry.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  entry.ino = sx.stx_ino;
#ifdef STATX_ATTR_MOUNT_ROOT
  entry.mountRootKnown = (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0;
  entry.mountRoot = entry.mountRootKnown && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#endif
  return true;
}

bool descriptorNamed(const std::string& path, int& fd) {
  if (path == "/dev/stdout") return (fd = 1), true;
  if (path == "/dev/stderr") return (fd = 2), true;
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string number = path.substr(prefix.size());
    if (number.empty() || number.size() > 9) return false;
    for (char c : number)
      if (c < '0' || c > '9') return false;
    fd = std::atoi(number.c_str());
    return true;
  }
  return false;
}

OutputLocation::~OutputLocation() { reset(); }

void OutputLocation::reset() {
  if (dirFd >= 0) close(dirFd);
  dirFd = -1;
  dirReadable = false;
  name.clear();
  found = NameEntry();
  descriptor = -1;
}

bool locateOutput(const std::string& path, OutputLocation& where) {
  where.reset();
  if (path.empty() || path.back() == '/') return false;

  std::vector<std::string> pending;
  pushNames(path, pending);
  // No descriptor stands for the working directory: a relative walk starts
  // there through AT_FDCWD.
  Fd dir;
  bool readable = false;
  auto here = [&dir] { return dir.get() >= 0 ? dir.get() : AT_FDCWD; };
  if (path[0] == '/') {
    dir.reset(openKnownDir(AT_FDCWD, "/", readable));
    if (dir.get() < 0) return false;
  }
  int links = 0;

  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    const bool last = pending.empty();
    if (name == "." || name == "..") {
      if (last) return false;
      if (name == "..") {
        dir.reset(openKnownDir(here(), "..", readable));
        if (dir.get() < 0) return false;
      }
      continue;
    }

    if (!last) {
      // Most middle names are directories that open for reading at once.
      int fd = openat(here(), name.c_str(), kReadableDir);
      if (fd >= 0) {
        dir.reset(fd);
        readable = true;
        continue;
      }
      if (errno == ENOENT) return false;
    }
    NameEntry entry;
    if (!lookUpName(here(), name.c_str(), entry)) {
      if (errno != ENOENT || !last) return false;
      where.name = name;  // a file still to be created
      break;
    }
    if (S_ISLNK(entry.mode)) {
      std::string target;
      if (++links > kMaxLinks || !mayFollow(here(), entry.uid) || !readLink(here(), name, target))
        return false;
      // A link whose text ends in "/" names a directory, never an output.
      if (last && target.back() == '/') return false;
      // A link to standard output and the like: the descriptor is written.
      if (last && descriptorNamed(target, where.descriptor)) return true;
      pushNames(target, pending);
      if (pending.empty()) return false;  // the link reads "/"
      if (target[0] == '/') {
        dir.reset(openKnownDir(AT_FDCWD, "/", readable));
        if (dir.get() < 0) return false;
      }
      continue;
    }
    if (last) {
      where.name = name;
      where.found = entry;
      break;
    }
    // A directory that does not open for reading.
    if (!S_ISDIR(entry.mode)) return false;
    dir.reset(openat(here(), name.c_str(), kPathDir));
    readable = false;
    if (dir.get() < 0) return false;
  }

  // A readable descriptor lets the directory be flushed after a rename.
  if (dir.get() < 0) {
    dir.reset(openKnownDir(AT_FDCWD, ".", readable));
    if (dir.get() < 0) return false;
  }
  where.dirReadable = readable;
  where.dirFd = dir.release();
  return true;
}
