// Child processes of veskrun (veskc and gforth): each starts in a process
// group of its own, with an empty signal mask and the stop signals at their
// default action, and is waited for while veskrun's stop signals and a time
// limit are watched, so no stop and no time limit can leave one running.
//
// | event while waiting               | what happens                                 |
// |-----------------------------------|----------------------------------------------|
// | the child ends                    | its wait status is returned                  |
// | SIGINT, SIGTERM or SIGHUP reaches | the child's process group gets SIGKILL and   |
// | veskrun                           | is reaped; the signal is in `stopSignal`     |
// | the time limit passes             | the same; `timedOut` is set                  |
//
// blockRunSignals() blocks the stop signals and SIGCHLD for veskrun's whole
// run, so a signal that arrives between two waits is not lost: the next wait
// (or takePendingStop) takes it with sigtimedwait. A stop signal that was
// ignored when veskrun started (nohup) stays ignored, in veskrun and in its
// children. SIGPIPE is ignored in veskrun (its messages go to standard error)
// and at its default action in the children.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ChildCommand {
  std::vector<std::string> argv;  // argv[0] is looked up on PATH
  std::string stdoutPath;         // empty: veskrun's standard output
  bool stdinFromNull = false;
};

struct ChildOutcome {
  int spawnError = 0;  // errno when the child could not be started, else 0
  int waitStatus = 0;  // as from waitpid
  int stopSignal = 0;  // the stop signal that ended the wait, else 0
  bool timedOut = false;
};

// Call once, first thing in main.
void blockRunSignals();

// Runs a command to its end; `timeoutSeconds` 0 means no limit.
ChildOutcome runChild(const ChildCommand& command, double timeoutSeconds);

// A stop signal that arrived while no child ran (taken, so it is reported
// once), or 0.
int takePendingStop();

// Ends veskrun by `signal` as if it had never been caught.
[[noreturn]] void endBySignal(int signal);
