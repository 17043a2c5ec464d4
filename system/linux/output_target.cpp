// Opens the file an output path names, and locks a regular file for the run
// (see output_target.h).
#include "output_target.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "lock_wait.h"
#include "run_file_id.h"

namespace {

// Each new round means another run replaced the file while this one waited,
// so the bound is only a guard against a path that never settles.
constexpr int kMaxLockRounds = 10000;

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

// Opens the last name of the walk in the directory the walk found, without
// waiting, without truncating and without following a link: what is opened
// is what the walk saw under that name, or the open fails. A FIFO that has
// no reader yet is opened again, waiting for one, when it is to be written.
int openFile(const OutputLocation& where, OpenPurpose purpose, bool& writable) {
  const bool update = purpose == OpenPurpose::Update;
  const int dir = where.dirFd;
  const char* name = where.name.c_str();
  constexpr int kFlags = O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
  writable = true;
  int fd = openat(dir, name, (update ? O_RDWR : O_WRONLY) | O_NONBLOCK | kFlags);
  if (fd < 0 && !update) {
    struct stat st;
    if (errno == ENXIO && fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISFIFO(st.st_mode))
      return openat(dir, name, O_WRONLY | kFlags);
    if (errno == ETXTBSY) {
      // A running program: it can still be replaced, though not rewritten.
      writable = false;
      fd = openat(dir, name, O_RDONLY | O_NONBLOCK | kFlags);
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

// Waits for the lock (lock_wait.h): tries without waiting, then, once the
// notice is given, a wait without a limit.
bool lockFile(int fd, const std::string& path) {
  auto tryOnce = [fd] {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return LockTry::Granted;
    return errno == EWOULDBLOCK || errno == EINTR ? LockTry::Busy : LockTry::Failed;
  };
  auto waitBlocking = [fd] {
    while (flock(fd, LOCK_EX) != 0)
      if (errno != EINTR) return false;
    return true;
  };
  return waitForLock(tryOnce, waitBlocking, path);
}

// True when what the walk found under its last name is the file `st`
// describes.
bool names(const NameEntry& entry, const struct stat& st) {
  return entry.exists && entry.dev == st.st_dev && entry.ino == st.st_ino;
}

// Refuses an output that is one of the run's own files; errno 0 tells the
// caller that the refusal says why.
bool refuseOwnFile(Target& target, Refusal refusal) {
  target.refusal = refusal;
  errno = 0;
  return false;
}

bool openOnce(const std::string& path, OpenPurpose purpose, Target& target, bool& again) {
  again = false;
  int named;
  if (purpose == OpenPurpose::Replace && descriptorNamed(path, named))
    return openDescriptor(named, target);
  if (!locateOutput(path, target.where)) return false;
  if (target.where.descriptor >= 0) {
    if (purpose == OpenPurpose::Update) return false;
    const int named = target.where.descriptor;
    target.where.reset();
    return openDescriptor(named, target);
  }

  OutputLocation& where = target.where;
  struct stat dir;
  if (fstat(where.dirFd, &dir) != 0) return false;
  target.fd = openFile(where, purpose, target.writable);
  if (target.fd < 0) {
    // The name became a link after the walk looked at it: walk again.
    if (errno == ELOOP) {
      again = true;
      return false;
    }
    if (errno != ENOENT || purpose == OpenPurpose::Update) return false;
    // The walk found a file the kernel did not: look again.
    NameEntry now;
    if (where.found.exists && lookUpName(where.dirFd, where.name.c_str(), now)) {
      again = true;  // it appeared meanwhile
      return false;
    }
    if (isRunOutput(fileIdentityOf(dir), where.name, nullptr))
      return refuseOwnFile(target, Refusal::AnotherOutput);
    target.outputId = noteRunOutput(fileIdentityOf(dir), where.name, nullptr);
    target.kind = TargetKind::Missing;
    return true;
  }
  if (fstat(target.fd, &target.st) != 0) return false;
  // The walk must have seen the file that was opened, whatever its kind.
  if (!names(where.found, target.st)) {
    again = true;
    return false;
  }
  if (!S_ISREG(target.st.st_mode)) {
    if (purpose == OpenPurpose::Update || S_ISDIR(target.st.st_mode)) return false;
    clearNonBlocking(target.fd);
    target.kind = TargetKind::Device;
    return true;
  }
  // One of the run's own inputs, or an output it already holds (whose lock
  // it would wait for without end), is never written.
  const FileIdentity file = fileIdentityOf(target.st);
  if (isRunInput(file)) return refuseOwnFile(target, Refusal::AnInput);
  if (isRunOutput(fileIdentityOf(dir), where.name, &file)) return refuseOwnFile(target, Refusal::AnotherOutput);
  if (flock(target.fd, LOCK_EX | LOCK_NB) == 0) {
    // Granted at once: the name is looked at again in the directory the walk
    // just found (a failed look leaves `found` empty).
    lookUpName(where.dirFd, where.name.c_str(), where.found);
  } else if (!lockFile(target.fd, path) || !locateOutput(path, where)) {
    return false;
  }
  if (!names(where.found, target.st)) {
    again = true;
    return false;
  }
  if (fstat(where.dirFd, &dir) != 0) return false;
  target.outputId = noteRunOutput(fileIdentityOf(dir), where.name, &file);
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
  forgetRunOutput(outputId);
  outputId = -1;
  refusal = Refusal::None;
}

bool openTarget(const std::string& path, OpenPurpose purpose, Target& target, Refusal& refusal) {
  refusal = Refusal::None;
  for (int round = 0; round < kMaxLockRounds; ++round) {
    target.reset();
    bool again = false;
    if (openOnce(path, purpose, target, again)) return true;
    if (!again) break;
  }
  const int error = errno;  // what the caller reports
  refusal = target.refusal;
  target.reset();
  errno = error;
  return false;
}
