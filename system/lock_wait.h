// Waiting for another process's lock on an output, the same on every system:
// tries that do not wait, kLockPoll apart, for kLockNoticeDelay; then the
// notice the frame installed is given once a run (the frame says on standard
// error "NAME: waiting for FILE: another process holds its lock\n") and the
// run waits without a limit. No thread is started: the wait is the run's
// own, so the signals it holds back stay held back.
#pragma once

#include <chrono>
#include <string>
#include <thread>

// What one try for the lock gave.
enum class LockTry { Granted, Busy, Failed };

constexpr auto kLockNoticeDelay = std::chrono::seconds(2);
constexpr auto kLockPoll = std::chrono::milliseconds(20);

// Called once a run, when a run has waited kLockNoticeDelay for the lock on
// `path` (as the caller named the output).
using LockWaitNotice = void (*)(const std::string& path);
void setLockWaitNotice(LockWaitNotice notice);

// Waits for a lock: `tryOnce` tries without waiting, `waitBlocking` waits
// without a limit (true when granted). True when the lock is held.
template <class TryOnce, class WaitBlocking>
bool waitForLock(TryOnce tryOnce, WaitBlocking waitBlocking, const std::string& path);

// Gives the notice for `path` unless this run gave it already.
void announceLockWait(const std::string& path);

template <class TryOnce, class WaitBlocking>
bool waitForLock(TryOnce tryOnce, WaitBlocking waitBlocking, const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    switch (tryOnce()) {
      case LockTry::Granted: return true;
      case LockTry::Failed: return false;
      case LockTry::Busy: break;
    }
    if (std::chrono::steady_clock::now() - start >= kLockNoticeDelay) break;
    std::this_thread::sleep_for(kLockPoll);
  }
  announceLockWait(path);
  return waitBlocking();
}
