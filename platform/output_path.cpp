// Walks an output path name by name through directory descriptors, following
// symbolic links under the protected-symlinks rule (see output_path.h).
#include "output_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  if (fstat(dirFd, &dir) != 0) return false;
  const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
  return !shared || linkOwner == geteuid() || linkOwner == dir.st_uid;
}

int openDir(int at, const char* name) { return openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC); }

}  // namespace

OutputLocation::~OutputLocation() { reset(); }

void OutputLocation::reset() {
  if (dirFd >= 0) close(dirFd);
  dirFd = -1;
  dirReadable = false;
  name.clear();
}

bool locateOutput(const std::string& path, OutputLocation& where) {
  where.reset();
  if (path.empty() || path.back() == '/') return false;

  std::vector<std::string> pending;
  pushNames(path, pending);
  Fd dir(openDir(AT_FDCWD, path[0] == '/' ? "/" : "."));
  if (dir.get() < 0) return false;
  int links = 0;

  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    const bool last = pending.empty();
    if (name == "." || name == "..") {
      if (last) return false;
      if (name == "..") dir.reset(openDir(dir.get(), ".."));
      if (dir.get() < 0) return false;
      continue;
    }

    struct stat st;
    if (fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !last) return false;
      where.name = name;  // a file still to be created
      break;
    }
    if (S_ISLNK(st.st_mode)) {
      std::string target;
      if (++links > kMaxLinks || !mayFollow(dir.get(), st.st_uid) ||
          !readLink(dir.get(), name, target))
        return false;
      // A link whose text ends in "/" names a directory, never an output.
      if (last && target.back() == '/') return false;
      pushNames(target, pending);
      if (pending.empty()) return false;  // the link reads "/"
      if (target[0] == '/') dir.reset(openDir(AT_FDCWD, "/"));
      if (dir.get() < 0) return false;
      continue;
    }
    if (last) {
      where.name = name;
      break;
    }
    if (!S_ISDIR(st.st_mode)) return false;
    dir.reset(openat(dir.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) return false;
  }

  // A readable descriptor lets the directory be flushed after a rename.
  int readable = openat(dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  where.dirReadable = readable >= 0;
  where.dirFd = readable >= 0 ? readable : dir.release();
  return true;
}
