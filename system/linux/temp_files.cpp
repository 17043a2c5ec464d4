// The record of live temporary files and the stop-signal handler that removes
// them. The record is a fixed table of plain slots so the handler reads it
// without locks or allocation.
#include "temp_files.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "run_end.h"

namespace {

// Every signal that may be caught and whose default action ends the process.
// The first group arrives from outside at any moment and is held back while
// a temporary is recorded or a file is rewritten in place; the second comes
// from the program's own faults (or abort), which must never be blocked.
constexpr int kStopSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
                                SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
                                SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr int kFaultSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

struct Slot {
  volatile sig_atomic_t used;
  int dirFd;
  char name[kTempNameBytes];
};

Slot gSlots[kMaxTemporaries];
bool gHandlersInstalled = false;

void removeTemporaries() {
  for (Slot& slot : gSlots)
    if (slot.used) unlinkat(slot.dirFd, slot.name, 0);
}

extern "C" void removeTemporariesAndStop(int sig) {
  const int savedErrno = errno;
  removeTemporaries();
  // The handler was installed with SA_RESETHAND and SA_NODEFER, so the
  // disposition is the default again and the signal takes effect right here.
  raise(sig);
  errno = savedErrno;
}

// A signal ignored (or already caught by the program) is left as it is.
void installHandler(int sig) {
  struct sigaction current {};
  if (sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
      (current.sa_flags & SA_SIGINFO))
    return;
  struct sigaction action {};
  action.sa_handler = removeTemporariesAndStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigaction(sig, &action, nullptr);
}

void installHandlers() {
  if (gHandlersInstalled) return;
  gHandlersInstalled = true;
  for (int sig : kStopSignals) installHandler(sig);
  for (int sig : kFaultSignals) installHandler(sig);
  // Real-time signals end the process by default too.
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) installHandler(sig);
}

// A new name (temp_names.h).
void makeName(char (&name)[kTempNameBytes]) {
  // The tools never fork; and a name that two processes would share only
  // makes the O_EXCL create try again.
  static const pid_t pid = getpid();
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  makeTemporaryName(name, static_cast<uint64_t>(now.tv_nsec), static_cast<uint64_t>(pid));
}

Slot* findSlot(int dirFd, const char* name) {
  for (Slot& slot : gSlots)
    if (slot.used && slot.dirFd == dirFd && std::strcmp(slot.name, name) == 0) return &slot;
  return nullptr;
}

}  // namespace

StopSignalsBlocked::StopSignalsBlocked() {
  sigset_t stops;
  sigemptyset(&stops);
  for (int sig : kStopSignals) sigaddset(&stops, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&stops, sig);
  sigprocmask(SIG_BLOCK, &stops, &previous_);
}

StopSignalsBlocked::~StopSignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

int createTemporary(int dirFd, char (&name)[kTempNameBytes]) {
  StopSignalsBlocked blocked;
  installHandlers();
  Slot* free = nullptr;
  for (Slot& slot : gSlots)
    if (!slot.used) free = &slot;
  if (free == nullptr) {
    errno = EMFILE;
    return -1;
  }
  for (int tries = 0; tries < kMaxNameTries; ++tries) {
    makeName(name);
    int fd = openat(dirFd, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd >= 0) {
      free->dirFd = dirFd;
      std::memcpy(free->name, name, kTempNameBytes);
      free->used = 1;
    }
    return fd;
  }
  return -1;
}

int keepLink(int dirFd, int fileFd, const char* name, char (&kept)[kTempNameBytes]) {
  StopSignalsBlocked blocked;
  installHandlers();
  Slot* free = nullptr;
  for (Slot& slot : gSlots)
    if (!slot.used) free = &slot;
  if (free == nullptr) return EMFILE;
  const std::string self = "/proc/self/fd/" + std::to_string(fileFd);
  for (int tries = 0; tries < kMaxNameTries; ++tries) {
    makeName(kept);
    // The open file itself, through /proc; without /proc through its
    // descriptor (which needs CAP_DAC_READ_SEARCH); else by its name, which
    // the run's lock keeps naming it.
    int result = linkat(AT_FDCWD, self.c_str(), dirFd, kept, AT_SYMLINK_FOLLOW);
    if (result != 0 && errno == ENOENT) result = linkat(fileFd, "", dirFd, kept, AT_EMPTY_PATH);
    if (result != 0 && (errno == ENOENT || errno == EPERM))
      result = linkat(dirFd, name, dirFd, kept, 0);
    if (result != 0 && errno == EEXIST) continue;
    if (result != 0) return errno != 0 ? errno : EIO;
    free->dirFd = dirFd;
    std::memcpy(free->name, kept, kTempNameBytes);
    free->used = 1;
    return 0;
  }
  return EEXIST;
}

void dropTemporary(int dirFd, const char* name) {
  StopSignalsBlocked blocked;
  unlinkat(dirFd, name, 0);
  if (Slot* slot = findSlot(dirFd, name)) slot->used = 0;
}

// No signals need blocking here: clearing the flag is one store the handler
// sees whole, and a handler that runs just before it only tries to remove a
// name that no longer exists.
void forgetTemporary(int dirFd, const char* name) {
  if (Slot* slot = findSlot(dirFd, name)) slot->used = 0;
}

void endRunAtOnce(const char* message, size_t size) {
  (void)!write(STDERR_FILENO, message, size);
  removeTemporaries();
  _exit(1);
}
