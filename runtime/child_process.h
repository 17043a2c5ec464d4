// Child processes of veskrun (veskc and gforth). Each starts in a process
// group of its own (the terminal's foreground while veskrun is that:
// job_control.h), with an empty signal mask and the ending signals at
// their default action, and is waited for while veskrun's ending signals
// and a time limit are watched, so that nothing veskrun meets can leave one
// running:
//
// | event while waiting                  | what happens                              |
// |--------------------------------------|-------------------------------------------|
// | the child ends                       | its wait status is returned               |
// | an ending signal reaches veskrun     | the child is stopped (below); the signal  |
// |                                      | is in `endSignal`                         |
// | the time limit passes                | the same; `timedOut` is set               |
// | the child is stopped for job control | veskrun stops too and continues it when   |
// | (SIGTSTP, SIGTTIN, SIGTTOU)          | continued itself (job_control.h)          |
// | the child is stopped otherwise       | its group gets SIGKILL and is reaped; the |
// | (SIGSTOP), or veskrun cannot stop    | stop signal is in `stoppedBy`             |
// | veskrun itself ends without a word   | the kernel sends the child SIGKILL        |
// | (SIGKILL, a crash)                   | (PR_SET_PDEATHSIG, set before the exec)   |
//
// Stopping a child: a command with a `politeStop` signal gets it first (its
// whole process group) and up to kPoliteStopSeconds to end by itself, so a
// gforth run can write out what it printed; then, or at once without one,
// and whenever a second ending signal arrives meanwhile, the group gets
// SIGKILL. The child is always reaped before runChild returns.
//
// The ending signals are every signal whose default action ends a process
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, the real-time
// signals and the rest) except SIGKILL, which no process can catch, and
// SIGPIPE, which veskrun ignores (its messages go to standard error; the
// children get it at its default action). blockEndingSignals() blocks them
// and SIGCHLD for veskrun's whole run, so one that arrives between two waits
// is not lost: the next wait (or takePendingEnd) takes it with sigtimedwait.
// An ending signal that was ignored when veskrun started (nohup) stays
// ignored, in veskrun and in its children.
//
// A child that cannot be started (a missing program, an executable of
// another machine where no emulator is registered) is told apart from one
// that ran: the exec's error comes back through a pipe closed on exec, also
// where an emulator runs veskrun itself and fork() is all it offers.
#pragma once

#include <string>
#include <vector>

// How long a politely stopped child may take to end.
constexpr double kPoliteStopSeconds = 1.0;

struct ChildCommand {
  std::string program;            // the file to run, as is (no search)
  std::vector<std::string> argv;  // argv[0] is what the program sees as its name
  int stdoutFd = -1;              // -1: veskrun's standard output
  bool stdinFromNull = false;
  std::vector<int> passedFds;     // descriptors the child keeps, under their numbers
  int politeStop = 0;             // the signal that asks the child to end, or 0
};

struct ChildOutcome {
  int startError = 0;  // errno when the child could not be started, else 0
  int waitStatus = 0;  // as from waitpid
  int endSignal = 0;   // the ending signal that ended the wait, else 0
  bool timedOut = false;
  int stoppedBy = 0;   // the signal that stopped the child, else 0
};

// Call once, first thing in main.
void blockEndingSignals();

// Runs a command to its end; `timeoutSeconds` 0 means no limit.
ChildOutcome runChild(const ChildCommand& command, double timeoutSeconds);

// An ending signal that arrived while no child ran (taken, so it is
// reported once), or 0.
int takePendingEnd();

// Ends veskrun by `signal` as if it had never been caught.
[[noreturn]] void endBySignal(int signal);
