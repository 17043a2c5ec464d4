// Starting, waiting for and stopping veskrun's children; see child_process.h.
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>

extern char** environ;

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t gWatched;        // the stop signals veskrun handles, and SIGCHLD
sigset_t gChildDefaults;  // the signals a child starts with at their default action

void noteChild(int) {}

bool isIgnored(int signal) {
  struct sigaction current{};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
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

}  // namespace

void blockRunSignals() {
  sigemptyset(&gWatched);
  sigemptyset(&gChildDefaults);
  for (int signal : kStopSignals) {
    if (isIgnored(signal)) continue;
    sigaddset(&gWatched, signal);
    sigaddset(&gChildDefaults, signal);
  }
  sigaddset(&gWatched, SIGCHLD);
  sigaddset(&gChildDefaults, SIGPIPE);
  sigaddset(&gChildDefaults, SIGCHLD);
  // A blocked signal at its default action is still queued, but a handler
  // makes sure SIGCHLD is never discarded.
  struct sigaction child{};
  child.sa_handler = noteChild;
  sigemptyset(&child.sa_mask);
  sigaction(SIGCHLD, &child, nullptr);
  signal(SIGPIPE, SIG_IGN);
  sigprocmask(SIG_BLOCK, &gWatched, nullptr);
}

ChildOutcome runChild(const ChildCommand& command, double timeoutSeconds) {
  ChildOutcome outcome;
  if (int stop = takePendingStop()) {
    outcome.stopSignal = stop;
    return outcome;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  if (!command.stdoutPath.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, command.stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (command.stdinFromNull)
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  sigset_t empty;
  sigemptyset(&empty);
  posix_spawnattr_setsigmask(&attributes, &empty);
  posix_spawnattr_setsigdefault(&attributes, &gChildDefaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv;
  for (const std::string& arg : command.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    outcome.spawnError = error;
    return outcome;
  }

  using Clock = std::chrono::steady_clock;
  const bool limited = timeoutSeconds > 0;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(limited ? timeoutSeconds : 0));
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      outcome.waitStatus = status;
      return outcome;
    }
    // Wait for the next signal: a second at most, so a missed SIGCHLD costs
    // no more than that.
    double wait = 1.0;
    if (limited) {
      double left = std::chrono::duration<double>(deadline - Clock::now()).count();
      if (left <= 0) {
        outcome.timedOut = true;
        outcome.waitStatus = killAndReap(pid);
        return outcome;
      }
      wait = std::fmin(wait, left);
    }
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(wait);
    timeout.tv_nsec = static_cast<long>((wait - static_cast<double>(timeout.tv_sec)) * 1e9);
    int signal = sigtimedwait(&gWatched, nullptr, &timeout);
    if (signal > 0 && signal != SIGCHLD) {
      outcome.stopSignal = signal;
      outcome.waitStatus = killAndReap(pid);
      return outcome;
    }
  }
}

int takePendingStop() {
  timespec now{};
  for (;;) {
    int signal = sigtimedwait(&gWatched, nullptr, &now);
    if (signal <= 0) return 0;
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
