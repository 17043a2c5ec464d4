// The notice of a long wait for a lock, given once a run (lock_wait.h).
#include "lock_wait.h"

namespace {

LockWaitNotice gNotice = nullptr;
bool gAnnounced = false;

}  // namespace

void setLockWaitNotice(LockWaitNotice notice) { gNotice = notice; }

void announceLockWait(const std::string& path) {
  // Once a run: a run that waits again (the file was replaced meanwhile) has
  // said it already.
  if (gAnnounced || gNotice == nullptr) return;
  gAnnounced = true;
  gNotice(path);
}
