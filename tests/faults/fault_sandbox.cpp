/*
 * Builds the places where writing fails for the fault tests, and starts and watches the tools run
 * against them. Every mount helper first calls canMount, which moves the process into its own
 * mount namespace once and caches whether that worked. A ScopedMount given a path by adopt takes
 * that mount down when it is destroyed. launchTool forks and execs a tool with redirected streams,
 * an optional file size limit and an optional switch to the unprivileged user. waitTool then polls
 * it to an end or a deadline, while holdsOpen and isAsleep inspect it through /proc meanwhile.
 */
#include "fault_sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "private_mounts.h"
#include "tool_run.h"

namespace {

bool enterOwnNamespace() {
  // A failure here, for example when the process lacks the privilege, makes canMount false for the
  // rest of the run.
  if (unshare(CLONE_NEWNS) != 0) return false;
  // Mounts made from here on must not spread back to the parent namespace;
  // in a chroot the folder of every scratch directory is what is made private.
  return keepMountsHere(kScratchRoot);
}

}  // namespace

bool canMount() {
  // A function-local static, so the namespace is entered at most once, on the first call, and a
  // failure is never retried.
  static const bool allowed = enterOwnNamespace();
  return allowed;
}

ScopedMount::~ScopedMount() {
  // MNT_DETACH lets the unmount succeed even while files under the mount are still open; an empty
  // path means nothing was adopted.
  if (!path_.empty()) umount2(path_.c_str(), MNT_DETACH);
}

bool mountTmpfs(const std::string& path, size_t bytes, ScopedMount& mount) {
  if (!canMount()) return false;
  std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
  // Adopted only after the mount succeeded, so the destructor never unmounts a path this call did
  // not mount.
  mount.adopt(path);
  return true;
}

bool fillUp(const std::string& dir) {
  int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::vector<char> block(4096, 'f');
  bool full = false;
  // Full blocks are written until ENOSPC, then the size halves (2048, 1024 … 1) to fill the last
  // partial block; halving 1 gives 0 and ends the loop with full still true.
  for (size_t size = block.size(); size > 0;) {
    ssize_t n = write(fd, block.data(), size);
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    // Any other error, or a write of 0 bytes, ends the loop with false.
    full = n < 0 && errno == ENOSPC;
    if (!full) break;
    size /= 2;  // then smaller writes for what is left of the last block
  }
  close(fd);
  return full;
}

bool makeReadOnly(const std::string& path, ScopedMount& mount) {
  if (canMount()) {
    // A bind mount cannot be made read-only in the same call, so the path is bound onto itself
    // first and then remounted.
    if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    // Adopted before the remount, so a failed remount is still unmounted.
    mount.adopt(path);
    return ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  // Root ignores permission bits, so without mounts there is nothing to fall back on.
  if (geteuid() == 0) return false;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  // Keeps only read and search bits: a 0755 directory becomes 0555, a 0644 file 0444.
  mode_t readOnly = st.st_mode & (S_ISDIR(st.st_mode) ? 0555 : 0444);
  return chmod(path.c_str(), readOnly) == 0;
}

int launchTool(const std::string& tool, const std::vector<std::string>& args, const Launch& how) {
  std::vector<std::string> command = toolCommand(tool, args);
  std::vector<char*> argv = execArguments(command);
  const char* path = argv[0];  // the tool, or the emulator that starts it
  pid_t pid = fork();
  // A failed fork also returns -1 here, which the parent passes on.
  if (pid != 0) return pid;
  int in = open("/dev/null", O_RDONLY);
  int out = open(how.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = open(how.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The child's setup failures use distinct exit codes: 126 for the streams, 127 for chdir or
  // exec, 125 for the user switch.
  if (in < 0 || out < 0 || err < 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  if (how.fileSizeLimit >= 0) {
    struct rlimit limit = {static_cast<rlim_t>(how.fileSizeLimit),
                           static_cast<rlim_t>(how.fileSizeLimit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (!how.cwd.empty() && chdir(how.cwd.c_str()) != 0) _exit(127);
  // The program is opened before the user changes, so the unprivileged user
  // can run it even from a checkout in a directory only root may enter.
  int program = open(path, O_PATH | O_CLOEXEC);
  // setgid must come before setuid, since after the uid is dropped the gid can no longer be
  // changed.
  if (how.runAsNobody &&
      (setgroups(0, nullptr) != 0 || setgid(kNobodyId) != 0 || setuid(kNobodyId) != 0))
    _exit(125);
  if (program >= 0) fexecve(program, argv.data(), environ);
  // Reached only if fexecve failed or the program could not be opened.
  execv(path, argv.data());
  _exit(127);
}

int waitTool(int pid, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (true) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child so no zombie remains.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A tool ended by signal 11 gives 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool holdsOpen(int pid, const std::string& path) {
  struct stat want;
  // Matching by device and inode finds the file under any of its names.
  if (stat(path.c_str(), &want) != 0) return false;
  std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = opendir(fds.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (struct dirent* entry = readdir(dir)) {
    struct stat st;
    if (entry->d_name[0] != '.' && stat((fds + "/" + entry->d_name).c_str(), &st) == 0 &&
        st.st_dev == want.st_dev && st.st_ino == want.st_ino)
      found = true;
  }
  closedir(dir);
  return found;
}

bool isAsleep(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The last ')' is used because the command name in parentheses may itself contain ')' or spaces;
  // in "42 (tool) S …" the state sits two characters later.
  size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}
