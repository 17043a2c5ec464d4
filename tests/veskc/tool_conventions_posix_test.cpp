// The conventions veskc shares with every tool where they need POSIX, end to
// end with the real executable: the wait after the usage text (a byte of
// standard input is read only from a terminal), and standard output checked
// at exit (a full disk, /dev/full or a closed pipe makes the run fail with
// one message naming the reason, whatever the mode). --help, --version and
// the options in front are in tool_conventions_test.cpp.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tool_frame.h"
#include "tool_run.h"

namespace {

const std::string kUsage =
    "Usage: veskc [ options ] input.vesk\n\n/D<name>=<text> define macro\n/E preprocess to "
    "stdout\n/XML generate complied code tree to stdout\n/Od no optimize\n/O1 enable "
    "optimize\n/Xic enable comments of code generation hint\n";

// A program with one definition and one constant folded by the optimizer, so
// that each mode writes something.
const std::string kProgram = "extern void show(I x);\nvoid main() { show(1 + 2); }\n";

// Exit status 125 stands for "the child could not set up its standard output".
constexpr int kSetUpFailed = 125;

struct Outcome {
  int exitCode = -1;
  std::string out;  // empty when standard output went elsewhere
  std::string err;
};

// Starts veskc in `cwd` with `in` as standard input (-1: /dev/null). The
// child's standard output is what `openOutput` returns there (run in the
// child, after fork), or a pipe read here when it is empty.
pid_t startVeskc(const std::vector<std::string>& args, const std::string& cwd, int in,
                 const std::function<int()>& openOutput, int& outRead, int& errRead) {
  std::vector<std::string> command = toolCommand("veskc", args);
  std::vector<char*> argv = execArguments(command);

  int outPipe[2] = {-1, -1}, errPipe[2];
  if (!openOutput && pipe(outPipe) != 0) return -1;
  if (pipe(errPipe) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in >= 0 ? in : open("/dev/null", O_RDONLY), 0);
    dup2(errPipe[1], 2);
    if (chdir(cwd.c_str()) != 0) _exit(kSetUpFailed);
    int out = openOutput ? openOutput() : outPipe[1];
    if (out < 0) _exit(kSetUpFailed);
    dup2(out, 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (outPipe[1] >= 0) close(outPipe[1]);
  close(errPipe[1]);
  outRead = outPipe[0];
  errRead = errPipe[0];
  return pid;
}

std::string readAll(int fd) {
  std::string text;
  if (fd < 0) return text;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
      text.append(buffer, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR)
      break;
  }
  close(fd);
  return text;
}

int waitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Standard error is small, so reading it to its end before standard output
// cannot block the child.
Outcome runVeskc(const std::vector<std::string>& args, const std::string& cwd, int in = -1,
                 const std::function<int()>& openOutput = {}) {
  int outRead = -1, errRead = -1;
  pid_t pid = startVeskc(args, cwd, in, openOutput, outRead, errRead);
  if (pid < 0) return {};
  Outcome outcome;
  outcome.err = readAll(errRead);
  outcome.out = readAll(outRead);
  outcome.exitCode = waitFor(pid);
  return outcome;
}

TEST(ToolConventions, UsageLeavesAScriptsInputUnread) {
  TempDir dir;
  int feed[2];
  ASSERT_EQ(pipe(feed), 0);
  ASSERT_EQ(write(feed[1], "xy", 2), 2);
  close(feed[1]);
  Outcome r = runVeskc({}, dir.path(), feed[0]);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kUsage);
  EXPECT_EQ(readAll(feed[0]), "xy");
}

// An open pipe with nothing in it: a read would block until the writer
// closes. The writer stays open until the run has ended or clearly hangs.
TEST(ToolConventions, UsageDoesNotWaitOnAnOpenPipe) {
  TempDir dir;
  int feed[2];
  ASSERT_EQ(pipe(feed), 0);
  int outRead = -1, errRead = -1;
  pid_t pid = startVeskc({}, dir.path(), feed[0], {}, outRead, errRead);
  ASSERT_GT(pid, 0);
  close(feed[0]);
  struct pollfd done = {errRead, POLLIN, 0};
  std::string err;
  bool ended = false;
  // Standard error reaches its end when the process exits.
  for (int waited = 0; waited < 100 && !ended; ++waited) {
    if (poll(&done, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(errRead, buffer, sizeof buffer);
    if (n > 0)
      err.append(buffer, static_cast<size_t>(n));
    else
      ended = true;
  }
  if (!ended) kill(pid, SIGKILL);
  close(feed[1]);
  close(errRead);
  EXPECT_TRUE(ended) << "veskc read from a pipe after its usage text";
  EXPECT_EQ(waitFor(pid), 1);
  EXPECT_EQ(readAll(outRead), "");
  EXPECT_EQ(err, kUsage);
}

// On a terminal the run still waits for one character after the usage text.
TEST(ToolConventions, UsageWaitsForOneCharacterOnATerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
    GTEST_SKIP() << "no pseudo-terminal on this machine";
  int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  if (terminal < 0) GTEST_SKIP() << "the pseudo-terminal cannot be opened";
  TempDir dir;
  int outRead = -1, errRead = -1;
  pid_t pid = startVeskc({}, dir.path(), terminal, {}, outRead, errRead);
  ASSERT_GT(pid, 0);
  close(terminal);

  // Nothing typed yet: the run is still waiting after its usage text.
  struct pollfd errFd = {errRead, POLLIN, 0};
  std::string err;
  while (err.size() < kUsage.size() && poll(&errFd, 1, 10000) > 0) {
    char buffer[4096];
    ssize_t n = read(errRead, buffer, sizeof buffer);
    if (n <= 0) break;
    err.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_EQ(err, kUsage);
  usleep(200 * 1000);
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the run ended without waiting";

  ASSERT_EQ(write(master, "\n", 1), 1);
  EXPECT_EQ(readAll(errRead), "");
  EXPECT_EQ(waitFor(pid), 1);
  EXPECT_EQ(readAll(outRead), "");
  close(master);
}

struct ModeCase {
  const char* name;
  std::vector<std::string> options;
};

const ModeCase kModes[] = {
    {"Forth text", {}},
    {"/E", {"/E"}},
    {"/XML", {"/XML"}},
    {"/XML /Od", {"/XML", "/Od"}},
};

// Standard output lost in every mode: the text is not reported as written.
TEST(ToolConventions, FullDeviceAsStandardOutputFails) {
  TempDir dir;
  writeFile(dir / "p.vesk", kProgram);
  for (const ModeCase& mode : kModes) {
    SCOPED_TRACE(mode.name);
    std::vector<std::string> args = mode.options;
    args.push_back("p.vesk");
    Outcome r = runVeskc(args, dir.path(), -1, [] { return open("/dev/full", O_WRONLY); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "veskc: write error on standard output: No space left on device\n");
  }
  // An output far larger than a stream buffer fails with the same reason.
  writeFile(dir / "large.vesk", std::string(59999, ' ') + "\n");
  Outcome large =
      runVeskc({"/E", "large.vesk"}, dir.path(), -1, [] { return open("/dev/full", O_WRONLY); });
  EXPECT_EQ(large.exitCode, 1);
  EXPECT_EQ(large.err, "veskc: write error on standard output: No space left on device\n");
}

TEST(ToolConventions, ClosedPipeAsStandardOutputFails) {
  TempDir dir;
  writeFile(dir / "p.vesk", kProgram);
  for (const ModeCase& mode : kModes) {
    SCOPED_TRACE(mode.name);
    std::vector<std::string> args = mode.options;
    args.push_back("p.vesk");
    Outcome r = runVeskc(args, dir.path(), -1, [] {
      int ends[2];
      if (pipe(ends) != 0) return -1;
      close(ends[0]);
      return ends[1];
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "veskc: write error on standard output: Broken pipe\n");
  }
}

// A run that fails writes its diagnostic; output it had written before (the
// generator's text) is lost as well and says so on a line of its own. A run
// that writes nothing has nothing to lose.
TEST(ToolConventions, FailedRunsOnAFullDevice) {
  TempDir dir;
  auto full = [] { return open("/dev/full", O_WRONLY); };
  writeFile(dir / "syntax.vesk", "void f(\n");
  Outcome syntax = runVeskc({"syntax.vesk"}, dir.path(), -1, full);
  EXPECT_EQ(syntax.exitCode, 1);
  EXPECT_EQ(syntax.err, "syntax.vesk(1) : error C006: expect \"void\" or \"int\"\n");

  writeFile(dir / "generator.vesk", "extern void show(I x);\nvoid m(I a) { a = -show(a); }\n");
  Outcome generator = runVeskc({"generator.vesk"}, dir.path(), -1, full);
  EXPECT_EQ(generator.exitCode, 1);
  EXPECT_EQ(generator.err,
            "generator.vesk(-1) : error C048: Internal error X2\n"
            "veskc: write error on standard output: No space left on device\n");

  Outcome missing = runVeskc({"missing.vesk"}, dir.path(), -1, full);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "Require a input.vesk exists.\n");
}

// `veskc p.vesk > out.fth` on a file system with no room left: a private
// mount namespace with a small tmpfs that is filled first.
TEST(ToolConventions, FullDiskAsStandardOutputFails) {
  TempDir dir;
  writeFile(dir / "p.vesk", kProgram);
  std::string mountPoint = dir / "disk";
  ASSERT_EQ(mkdir(mountPoint.c_str(), 0700), 0);
  Outcome r = runVeskc({"p.vesk"}, dir.path(), -1, [mountPoint] {
    if (unshare(CLONE_NEWNS) != 0) return -1;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return -1;
    if (mount("tarnwick", mountPoint.c_str(), "tmpfs", 0, "size=16k") != 0) return -1;
    int fill = open((mountPoint + "/fill").c_str(), O_WRONLY | O_CREAT, 0600);
    char block[4096] = {};
    while (write(fill, block, sizeof block) > 0) {
    }
    close(fill);
    return open((mountPoint + "/out.fth").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  });
  if (r.exitCode == kSetUpFailed)
    GTEST_SKIP() << "no private mount namespace with a tmpfs here (needs root and unshare)";
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "veskc: write error on standard output: No space left on device\n");
}

}  // namespace
