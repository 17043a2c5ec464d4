// Tools run over a read-only bind mount in a mount namespace of their own,
// and the rule for tests that cannot mount.
#include "read_only_run.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "private_mounts.h"

namespace {

bool refuse(const char* step, const std::string& path) {
  std::fprintf(stderr, "cannot %s for %s: %s\n", step, path.c_str(), std::strerror(errno));
  return false;
}

// Called in a child: moves it into a mount namespace of its own and binds
// `path` over itself read-only. The reason for a failure goes to standard
// error.
bool bindReadOnlyHere(const std::string& path) {
  if (unshare(CLONE_NEWNS) != 0) return refuse("unshare a mount namespace", path);
  // Mounts made from here on must not spread back to the parent namespace;
  // in a chroot the folder that holds `path` is what is made private.
  std::string scratch = std::filesystem::path(path).parent_path().string();
  if (!keepMountsHere(scratch.empty() ? "." : scratch)) return false;
  if (mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
    return refuse("bind", path);
  if (mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    return refuse("remount read-only", path);
  return true;
}

bool probeReadOnlyBind() {
  TempDir dir;
  const std::string file = dir / "probe";
  writeFile(file, "x");
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 2);
    if (!bindReadOnlyHere(file)) _exit(1);
    // Bound: even root must now be refused writing.
    _exit(open(file.c_str(), O_WRONLY) < 0 && errno == EROFS ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool canBindReadOnly() {
  static const bool allowed = probeReadOnlyBind();
  return allowed;
}

ToolResult runToolOverReadOnly(const std::string& readOnlyPath, const std::string& tool,
                               const std::vector<std::string>& args, const std::string& cwd) {
  return runToolPrepared(tool, args, cwd, -1, [&] { return bindReadOnlyHere(readOnlyPath); });
}

bool mountsRequired() {
  const char* ci = std::getenv("CI");
  bool inCi =
      ci != nullptr && *ci != '\0' && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
  return inCi && geteuid() == 0;
}
