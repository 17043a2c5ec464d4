// Starting, waiting for and stopping veskrun's children; see child_process.h.
#include "child_process.h"

#include "job_control.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>

namespace {

// Every signal whose default action ends the process, but SIGKILL (it
// cannot be caught) and SIGPIPE (ignored); the real-time ones come on top.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT,
                                  SIGXCPU, SIGXFSZ,   SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS};

sigset_t gWatched;        // the ending signals veskrun handles, and SIGCHLD
sigset_t gChildDefaults;  // the signals a child starts with at their default action

void noteChild(int) {}

bool isIgnored(int signal) {
  struct sigaction current{};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void watch(int signal) {
  if (isIgnored(signal)) return;
  sigaddset(&gWatched, signal);
  sigaddset(&gChildDefaults, signal);
}

using Clock = std::chrono::steady_clock;

// Waits for the next watched signal, at most `seconds`; 0 when none came.
int nextSignal(double seconds) {
  if (seconds < 0) seconds = 0;
  timespec timeout{};
  timeout.tv_sec = static_cast<time_t>(seconds);
  timeout.tv_nsec = static_cast<long>((seconds - static_cast<double>(timeout.tv_sec)) * 1e9);
  int signal = sigtimedwait(&gWatched, nullptr, &timeout);
  return signal > 0 ? signal : 0;
}

double secondsUntil(Clock::time_point deadline) {
  return std::chrono::duration<double>(deadline - Clock::now()).count();
}

// Kills the child's whole process group and reaps the child.
int killAndReap(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Asks the child's group to end with `polite`, waits for it a while, then
// kills what is left. Returns the child's wait status.
int stopChild(pid_t pid, int polite) {
  if (polite != 0) {
    kill(-pid, polite);
    kill(-pid, SIGCONT);  // a stopped child could not act on it
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(kPoliteStopSeconds));
    for (;;) {
      // Seen ended but not yet reaped, so the group's number is still its own.
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == pid)
        break;
      double left = secondsUntil(deadline);
      if (left <= 0) break;
      int signal = nextSignal(std::fmin(left, 0.05));
      if (signal != 0 && signal != SIGCHLD) break;  // a second ending signal: at once
    }
  }
  return killAndReap(pid);
}

// The child's side of runChild, between fork and exec: only calls that are
// safe there. Reports a failure's errno through `report` and ends.
[[noreturn]] void becomeChild(const ChildCommand& command, char* const* argv,
                              const sigset_t& defaults, pid_t parent, int terminal, int report) {
  setpgid(0, 0);
  if (terminal >= 0) handTerminal(terminal, getpid());
  // Ends with veskrun, however veskrun ends; if veskrun is gone already,
  // the kernel will never send it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  for (int signal = 1; signal < NSIG; ++signal)
    if (sigismember(&defaults, signal) == 1) ::signal(signal, SIG_DFL);
  int error = 0;
  sigset_t empty;
  sigemptyset(&empty);
  sigprocmask(SIG_SETMASK, &empty, nullptr);
  if (error == 0 && command.stdinFromNull) {
    int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0) error = errno;
  }
  if (error == 0 && command.stdoutFd >= 0 && dup2(command.stdoutFd, STDOUT_FILENO) < 0) error = errno;
  for (int fd : command.passedFds)
    if (error == 0 && fcntl(fd, F_SETFD, 0) < 0) error = errno;
  if (error == 0) {
    execv(command.program.c_str(), argv);
    error = errno;
  }
  ssize_t ignored = write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

}  // namespace

void blockEndingSignals() {
  sigemptyset(&gWatched);
  sigemptyset(&gChildDefaults);
  for (int signal : kEndingSignals) watch(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) watch(signal);
  sigaddset(&gWatched, SIGCHLD);
  sigaddset(&gChildDefaults, SIGPIPE);
  sigaddset(&gChildDefaults, SIGCHLD);
  // SIGCONT is blocked too, only to be seen (job_control.h).
  sigset_t blocked = gWatched;
  sigaddset(&blocked, SIGCONT);
  // A blocked signal at its default action is still queued, but a handler
  // makes sure SIGCHLD is never discarded.
  struct sigaction child{};
  child.sa_handler = noteChild;
  sigemptyset(&child.sa_mask);
  sigaction(SIGCHLD, &child, nullptr);
  signal(SIGPIPE, SIG_IGN);
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
}

namespace {

// Waits for a started child; see the table in child_process.h.
ChildOutcome waitForChild(pid_t pid, const ChildCommand& command, double timeoutSeconds,
                          int& terminal) {
  ChildOutcome outcome;
  const bool limited = timeoutSeconds > 0;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(limited ? timeoutSeconds : 0));
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (done == pid && WIFSTOPPED(status)) {
      if (isJobControlStop(WSTOPSIG(status)) && followStop(WSTOPSIG(status), terminal, pid)) continue;
      outcome.stoppedBy = WSTOPSIG(status);
      outcome.waitStatus = killAndReap(pid);
      return outcome;
    }
    if (done == pid) {
      outcome.waitStatus = status;
      return outcome;
    }
    // Wait for the next signal: a second at most, so a missed SIGCHLD costs
    // no more than that.
    double wait = 1.0;
    if (limited) {
      double left = secondsUntil(deadline);
      if (left <= 0) {
        outcome.timedOut = true;
        outcome.waitStatus = stopChild(pid, command.politeStop);
        return outcome;
      }
      wait = std::fmin(wait, left);
    }
    int signal = nextSignal(wait);
    if (signal != 0 && signal != SIGCHLD) {
      outcome.endSignal = signal;
      outcome.waitStatus = stopChild(pid, command.politeStop);
      return outcome;
    }
  }
}

}  // namespace

ChildOutcome runChild(const ChildCommand& command, double timeoutSeconds) {
  ChildOutcome outcome;
  if (int ending = takePendingEnd()) {
    outcome.endSignal = ending;
    return outcome;
  }
  std::vector<char*> argv;
  for (const std::string& arg : command.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // The polite stop signal always reaches the child at its default action
  // or the child's own handler, even where veskrun's was ignored.
  sigset_t defaults = gChildDefaults;
  if (command.politeStop != 0) sigaddset(&defaults, command.politeStop);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    outcome.startError = errno;
    return outcome;
  }
  int terminal = foregroundTerminal();
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) becomeChild(command, argv.data(), defaults, parent, terminal, report[1]);
  close(report[1]);
  if (pid < 0) {
    outcome.startError = errno;
    close(report[0]);
    return outcome;
  }
  // Also here, so the group exists before any kill(-pid) and has the
  // terminal before the child can write.
  setpgid(pid, pid);
  if (terminal >= 0) handTerminal(terminal, pid);
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof error) && error != 0) {
    outcome.startError = error;
    killAndReap(pid);
  } else {
    outcome = waitForChild(pid, command, timeoutSeconds, terminal);
  }
  if (terminal >= 0 && tcgetpgrp(terminal) == pid) handTerminal(terminal, getpgrp());
  return outcome;
}

int takePendingEnd() {
  for (;;) {
    int signal = nextSignal(0);
    if (signal == 0) return 0;
    if (signal != SIGCHLD) return signal;
  }
}

void endBySignal(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  raise(signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  _exit(128 + signal);
}
