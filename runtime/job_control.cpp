// veskrun's children and the terminal; see job_control.h.
#include "job_control.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <ctime>

namespace {

bool takeContinue() {
  sigset_t cont;
  sigemptyset(&cont);
  sigaddset(&cont, SIGCONT);
  timespec now{};
  return sigtimedwait(&cont, nullptr, &now) == SIGCONT;
}

}  // namespace

int foregroundTerminal() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
    if (isatty(fd) && tcgetpgrp(fd) == getpgrp()) return fd;
  return -1;
}

void handTerminal(int terminal, pid_t group) {
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  tcsetpgrp(terminal, group);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

bool isJobControlStop(int signal) { return signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU; }

bool followStop(int signal, int& terminal, pid_t child) {
  if (terminal >= 0 && tcgetpgrp(terminal) == child) handTerminal(terminal, getpgrp());
  // SIGCONT stays blocked in veskrun (blockEndingSignals), so a pending one
  // tells that veskrun was stopped and continued.
  while (takeContinue()) {
  }
  raise(signal);
  if (!takeContinue()) return false;
  terminal = foregroundTerminal();
  if (terminal >= 0) handTerminal(terminal, child);
  kill(-child, SIGCONT);
  return true;
}
