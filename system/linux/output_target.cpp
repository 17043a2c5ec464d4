// Opens the file an output path names, and locks a regular file for the run
// (see output_target.h).
#include "output_target.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "tool_options.h"
#include "run_file_id.h"
#include "run_reason.h"

namespace {

// Each new round means another run replaced the file while this one waited,
// so the bound is only a guard against a path that never settles.
constexpr int kMaxLockRounds = 10000;

// How long a run waits for a lock before it says so.
constexpr auto kLockNoticeDelay = std::chrono::seconds(2);

std::atomic<bool> gAnnounced{false};

// While it lives, a helper thread that writes the waiting notice once
// kLockNoticeDelay has passed; it is let go as soon as the lock is granted.
class LockNotice {
 public:
  explicit LockNotice(const std::string& path) {
    // Without a thread (none can be made) the run waits without the notice.
    try {
      thread_ = std::thread([this, path] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (done_.wait_for(lock, kLockNoticeDelay, [this] { return granted_; })) return;
        // Once a run: a run that waits again (the file was replaced
        // meanwhile) has said it already.
        if (gAnnounced.exchange(true)) return;
        const std::string text = std::string(runToolName()) + ": waiting for " + path +
                                 ": another process holds its lock\n";
        (void)!write(STDERR_FILENO, text.data(), text.size());
      });
    } catch (const std::system_error&) {
    }
  }
  LockNotice(const LockNotice&) = delete;
  LockNotice& operator=(const LockNotice&) = delete;
  ~LockNotice() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      granted_ = true;
    }
    done_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool granted_ = false;
  std::thread thread_;
};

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

// Waits for the lock; after kLockNoticeDelay without it, says once on
// standard error which file the run waits for and why.
bool lockFile(int fd, const std::string& path) {
  LockNotice notice(path);
  while (flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return false;
  return true;
}

// True when what the walk found under its last name is the file `st`
// describes.
bool names(const NameEntry& entry, const struct stat& st) {
  return entry.exists && entry.dev == st.st_dev && entry.ino == st.st_ino;
}

// The reasons a verbose run gives for an output that is one of its own files.
constexpr std::string_view kAnInput = "also an input of this run";
constexpr std::string_view kAnotherOutput = "the same file as another output of this run";

// Notes why the output is refused; errno 0 tells the caller that the reason
// is noted already.
bool refuseOwnFile(const std::string& path, std::string_view reason) {
  noteReason(path, reason);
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
    if (isRunOutput(runFileIdOf(dir), where.name, nullptr))
      return refuseOwnFile(path, kAnotherOutput);
    target.outputId = noteRunOutput(runFileIdOf(dir), where.name, nullptr);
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
  const RunFileId file = runFileIdOf(target.st);
  if (isRunInput(file)) return refuseOwnFile(path, kAnInput);
  if (isRunOutput(runFileIdOf(dir), where.name, &file)) return refuseOwnFile(path, kAnotherOutput);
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
  target.outputId = noteRunOutput(runFileIdOf(dir), where.name, &file);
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
}

bool openTarget(const std::string& path, OpenPurpose purpose, Target& target) {
  for (int round = 0; round < kMaxLockRounds; ++round) {
    target.reset();
    bool again = false;
    if (openOnce(path, purpose, target, again)) return true;
    if (!again) break;
  }
  const int error = errno;  // what the caller reports
  target.reset();
  errno = error;
  return false;
}
