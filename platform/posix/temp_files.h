// Temporary files that a stopped run must not leave behind.
//
// | event                              | what happens                                       |
// |------------------------------------|----------------------------------------------------|
// | createTemporary()                  | a new file ".twXXXXXX" (9 bytes, so it fits beside |
// |                                    | any name) in a directory descriptor, mode 0600,    |
// |                                    | recorded with its directory and name               |
// | SIGINT, SIGTERM or SIGHUP          | every recorded temporary is removed (unlinkat with |
// |                                    | the recorded descriptor and name, which a signal   |
// |                                    | handler may call), then the signal is raised again |
// |                                    | with its default action, so the run ends as it     |
// |                                    | would have without the handler                     |
// | a signal ignored when the first    | stays ignored (nohup keeps working)                |
// | temporary is made                  |                                                    |
// | dropTemporary() / forgetTemporary()| removes the file / forgets it once it was renamed  |
//
// The three signals are blocked while a temporary is created and recorded, so
// no stop falls between the two.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>

// Room for ".twXXXXXX" and its terminating zero.
constexpr size_t kTempNameBytes = 16;
// Temporaries one process holds at once.
constexpr size_t kMaxTemporaries = 8;

// Creates and records a temporary in `dirFd`; its name goes to `name`.
// Returns its descriptor (read and write), or -1 with errno set.
int createTemporary(int dirFd, char (&name)[kTempNameBytes]);

// For a run that gives up before its rename: the file goes from its directory
// and from the record, so a later stop does not try to remove it again.
void dropTemporary(int dirFd, const char* name);

// Forgets a temporary that no longer exists under its name (it was renamed).
void forgetTemporary(int dirFd, const char* name);

// Blocks SIGINT, SIGTERM and SIGHUP for the life of the object: a stop that
// arrives meanwhile takes effect when it ends.
class StopSignalsBlocked {
 public:
  StopSignalsBlocked();
  StopSignalsBlocked(const StopSignalsBlocked&) = delete;
  StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;
  ~StopSignalsBlocked();

 private:
  sigset_t previous_;
};
