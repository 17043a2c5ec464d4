// Temporary files that a stopped run must not leave behind.
//
// | event                              | what happens                                       |
// |------------------------------------|----------------------------------------------------|
// | createTemporary()                  | a new file ".twXXXXXX" (9 bytes, so it fits beside |
// |                                    | any name) in a directory descriptor, mode 0600,    |
// |                                    | recorded with its directory and name               |
// | a signal whose default action ends | every recorded temporary is removed (unlinkat with |
// | the process: SIGINT, SIGTERM,      | the recorded descriptor and name, which a signal   |
// | SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, | handler may call), then the signal is raised again |
// | SIGALRM, SIGVTALRM, SIGPROF,       | with its default action, so the run ends as it     |
// | SIGXCPU, SIGXFSZ, SIGIO, SIGPWR,   | would have without the handler                     |
// | SIGSTKFLT, the real-time signals;  |                                                    |
// | SIGABRT, SIGSEGV, SIGBUS, SIGFPE,  |                                                    |
// | SIGILL, SIGTRAP, SIGSYS            |                                                    |
// | a signal ignored or caught when    | stays as it is (nohup keeps working; SIGPIPE is    |
// | the first temporary is made        | ignored by every tool)                             |
// | running out of memory              | the same removal (out_of_memory.h)                 |
// | dropTemporary() / forgetTemporary()| removes the file / forgets it once it was renamed  |
// | SIGKILL                            | cannot be caught: a temporary may stay behind      |
//
// The signals that come from outside (all of the first group) are blocked
// while a temporary is created and recorded, so no stop falls between the
// two; those of the program's own faults never are.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>

#include "temp_names.h"


// Creates and records a temporary in `dirFd`; its name goes to `name`.
// Returns its descriptor (read and write), or -1 with errno set.
int createTemporary(int dirFd, char (&name)[kTempNameBytes]);

// Gives the open file `fileFd`, named `name` in `dirFd`, a second name
// ".twXXXXXX" there (a hard link), recorded as a temporary: the old file of a
// batch's rename, kept until the batch is done. 0 or the errno of the
// failure (a file system without hard links: EPERM, EMLINK).
int keepLink(int dirFd, int fileFd, const char* name, char (&kept)[kTempNameBytes]);

// For a run that gives up before its rename: the file goes from its directory
// and from the record, so a later stop does not try to remove it again.
void dropTemporary(int dirFd, const char* name);

// Forgets a temporary that no longer exists under its name (it was renamed).
void forgetTemporary(int dirFd, const char* name);

// Blocks the signals from outside that end the process for the life of the
// object: a stop that arrives meanwhile takes effect when it ends.
class StopSignalsBlocked {
 public:
  StopSignalsBlocked();
  StopSignalsBlocked(const StopSignalsBlocked&) = delete;
  StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;
  ~StopSignalsBlocked();

 private:
  sigset_t previous_;
};
