// Opens the file an output path names, and locks a regular file for the run
// (see output_target.h).
#include "output_target.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Each new round means another run replaced the file while this one waited,
// so the bound is only a guard against a path that never settles.
constexpr int kMaxLockRounds = 10000;

bool parseDescriptor(const std::string& text, int& fd) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  fd = std::atoi(text.c_str());
  return true;
}

// The descriptor that a name of the descriptor file system stands for.
bool descriptorNamed(const std::string& path, int& fd) {
  if (path == "/dev/stdout") return (fd = 1), true;
  if (path == "/dev/stderr") return (fd = 2), true;
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"})
    if (path.compare(0, prefix.size(), prefix) == 0)
      return parseDescriptor(path.substr(prefix.size()), fd);
  return false;
}

bool openDescriptor(int named, Target& target) {
  int flags = fcntl(named, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return false;
  target.fd = fcntl(named, F_DUPFD_CLOEXEC, 3);
  if (target.fd < 0 || fstat(target.fd, &target.st) != 0 || S_ISDIR(target.st.st_mode))
    return false;
  target.kind = TargetKind::Descriptor;
  target.writable = true;
  return true;
}

// Opens without waiting and without truncating. A FIFO that has no reader
// yet is opened again, waiting for one, when it is to be written.
int openFile(const std::string& path, OpenPurpose purpose, bool& writable) {
  const bool update = purpose == OpenPurpose::Update;
  writable = true;
  int fd = open(path.c_str(), (update ? O_RDWR : O_WRONLY) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && !update) {
    struct stat st;
    if (errno == ENXIO && stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
      return open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (errno == ETXTBSY) {
      // A running program: it can still be replaced, though not rewritten.
      writable = false;
      fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
  }
  return fd;
}

// O_NONBLOCK only kept the open from waiting; a device or FIFO is then
// written the ordinary way. (For a regular file the flag has no effect.)
void clearNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

bool lockFile(int fd) {
  while (flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return false;
  return true;
}

// True when what the walk found under its last name is the file `st`
// describes.
bool names(const NameEntry& entry, const struct stat& st) {
  return entry.exists && entry.dev == st.st_dev && entry.ino == st.st_ino;
}

bool openOnce(const std::string& path, OpenPurpose purpose, Target& target, bool& again) {
  again = false;
  int named;
  if (purpose == OpenPurpose::Replace && descriptorNamed(path, named))
    return openDescriptor(named, target);
  if (!locateOutput(path, target.where)) return false;

  OutputLocation& where = target.where;
  target.fd = openFile(path, purpose, target.writable);
  if (target.fd < 0) {
    if (errno != ENOENT || purpose == OpenPurpose::Update) return false;
    // The walk found a file the kernel did not: look again.
    NameEntry now;
    if (where.found.exists && lookUpName(where.dirFd, where.name.c_str(), now)) {
      again = true;  // it appeared meanwhile
      return false;
    }
    target.kind = TargetKind::Missing;
    return true;
  }
  if (fstat(target.fd, &target.st) != 0) return false;
  if (!S_ISREG(target.st.st_mode)) {
    if (purpose == OpenPurpose::Update || S_ISDIR(target.st.st_mode)) return false;
    clearNonBlocking(target.fd);
    target.kind = TargetKind::Device;
    return true;
  }
  // The walk must reach the file the kernel opened, before and after the lock.
  if (!names(where.found, target.st)) {
    again = true;
    return false;
  }
  if (flock(target.fd, LOCK_EX | LOCK_NB) == 0) {
    // Granted at once: the name is looked at again in the directory the walk
    // just found (a failed look leaves `found` empty).
    lookUpName(where.dirFd, where.name.c_str(), where.found);
  } else if (!lockFile(target.fd) || !locateOutput(path, where)) {
    return false;
  }
  if (!names(where.found, target.st)) {
    again = true;
    return false;
  }
  target.kind = TargetKind::Regular;
  return true;
}

}  // namespace

Target::~Target() { reset(); }

void Target::reset() {
  if (fd >= 0) close(fd);
  fd = -1;
  kind = TargetKind::None;
  writable = false;
  st = {};
  where.reset();
}

bool openTarget(const std::string& path, OpenPurpose purpose, Target& target) {
  for (int round = 0; round < kMaxLockRounds; ++round) {
    target.reset();
    bool again = false;
    if (openOnce(path, purpose, target, again)) return true;
    if (!again) break;
  }
  target.reset();
  return false;
}
