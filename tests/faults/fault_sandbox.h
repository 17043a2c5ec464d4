// Places where writing fails, made for fault tests: a directory that cannot
// be written, a full disk, a read-only file.
//
// The tests run as root, which permission bits do not stop, so these use
// mounts: a small tmpfs that is filled up, and read-only bind mounts of a
// directory or of a single file. The test process first moves into a mount namespace
// of its own (the tools it starts inherit it), so its mounts are invisible to
// the rest of the machine and vanish with the process (in a chroot the
// scratch folder, kScratchRoot, is bound onto itself and made private
// instead of "/": private_mounts.h). Where mounting is not
// allowed, a non-root user still gets read-only places from permission bits;
// root gets none, and the tests that need one skip themselves (in CI, as
// root, they fail instead: see read_only_run.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// True when this process can mount (in its own namespace).
bool canMount();

// A mount that is taken down (lazily) when the object goes away.
class ScopedMount {
 public:
  ScopedMount() = default;
  ScopedMount(const ScopedMount&) = delete;
  ScopedMount& operator=(const ScopedMount&) = delete;
  ~ScopedMount();
  void adopt(const std::string& path) { path_ = path; }

 private:
  std::string path_;
};

// A tmpfs of `bytes` bytes at the existing directory `path`.
bool mountTmpfs(const std::string& path, size_t bytes, ScopedMount& mount);
// Fills the filesystem that holds `dir` with one file, `dir`/filler, until no
// byte more fits.
bool fillUp(const std::string& dir);

// Makes the directory or file `path` read-only: a read-only bind mount when
// mounting is allowed, else permission bits, which only stop a user that is
// not root. False when neither works.
bool makeReadOnly(const std::string& path, ScopedMount& mount);

// A tool started in the background, for runs that wait, run side by side, or
// run as another user.
struct Launch {
  std::string cwd;                // empty: the current directory
  std::string out = "/dev/null";  // standard output goes to this file
  std::string err = "/dev/null";  // standard error goes to this file
  bool runAsNobody = false;       // as the unprivileged user (uid/gid below)
  long fileSizeLimit = -1;
};
constexpr unsigned kNobodyId = 65534;

// Starts `tool` (from build/bin); returns its process id, or -1.
int launchTool(const std::string& tool, const std::vector<std::string>& args, const Launch& how);

// Waits for a started tool: its exit status, or 128 + the signal that ended
// it; -1 when it has not ended after `seconds` (it is then killed).
int waitTool(int pid, double seconds = 60);

// True when process `pid` holds an open descriptor on the file `path` names.
bool holdsOpen(int pid, const std::string& path);
// True when process `pid` is asleep (waiting for something).
bool isAsleep(int pid);
