// Runs whose outputs meet their own inputs, each other, a name swapped under
// them (the tool held at its open by ptrace while the name changes), another process's lock, extended attributes or a memory limit: an
// output that is one of the run's inputs (by another spelling, a hard link or
// a symbolic link) or another output of the same run is refused with the
// tool's open message; a link swapped in between the walk and the open never
// leads to a device; a lock held for more than two seconds is announced once;
// a replaced file keeps its ACL and extended attributes; running out of
// memory is one message and exit 1; a sparse file rewritten in place on a
// full disk without fallocate stays whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "fault_sandbox.h"
#include "file_tree.h"
#include "fixtures.h"
#include "tool_run.h"
#include "writing_tools.h"

namespace {

// A lock is announced after two seconds; the test waits this long at most.
constexpr double kNoticeSeconds = 15;

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

const WritingTool& toolLabelled(const std::string& label) {
  static const std::vector<WritingTool> tools = writingTools();
  for (const WritingTool& tool : tools)
    if (tool.label == label) return tool;
  throw std::runtime_error("no tool " + label);
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class OwnFiles : public testing::TestWithParam<WritingTool> {
 protected:
  void SetUp() override { tool().prepare(dir.path()); }
  const WritingTool& tool() const { return GetParam(); }

  // The run onto `output` fails with the tool's open message and changes
  // nothing.
  void expectRefused(const std::string& output) {
    Tree before = snapshot(dir.path());
    ToolResult result = runTool(tool().tool, tool().arguments(dir.path(), output), dir.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, tool().openFailure.out);
    EXPECT_EQ(result.err, tool().openFailure.err);
    EXPECT_EQ(changes(before, snapshot(dir.path())), std::vector<std::string>{});
  }

  TempDir dir;
};

// Every input of a run named as its output, by another spelling, through a
// hard link and through a symbolic link, is refused before anything is
// written. (In add mode the target itself is read as well, as specified.)
TEST_P(OwnFiles, OutputThatIsAnInputIsRefused) {
  ASSERT_EQ(mkdir((dir / "hard").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "soft").c_str(), 0755), 0);
  int cases = 0;
  for (const std::string& input : dir.list()) {
    struct stat st;
    if (stat((dir / input).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // The output argument of the dump tools is a prefix of the file written.
    if (!endsWith(input, tool().writtenSuffix)) continue;
    const std::string output = input.substr(0, input.size() - tool().writtenSuffix.size());
    SCOPED_TRACE(input);
    ++cases;
    {
      SCOPED_TRACE("another spelling");
      expectRefused("./" + output);
    }
    {
      SCOPED_TRACE("hard link");
      ASSERT_EQ(link((dir / input).c_str(), (dir / ("hard/" + input)).c_str()), 0);
      expectRefused(dir / ("hard/" + output));
    }
    {
      SCOPED_TRACE("symbolic link");
      ASSERT_EQ(symlink(("../" + input).c_str(), (dir / ("soft/" + input)).c_str()), 0);
      expectRefused(dir / ("soft/" + output));
    }
  }
  if (cases == 0) GTEST_SKIP() << tool().label << " reads no input its output could name";
}

INSTANTIATE_TEST_SUITE_P(EveryWritingTool, OwnFiles, testing::ValuesIn(writingTools()),
                         [](const testing::TestParamInfo<WritingTool>& info) {
                           return info.param.label;
                         });

// beastdump's outputs that lead to one file (a symbolic link, dangling or
// not, or a hard link between two of its names) are refused at once; the run
// never waits for the lock it holds itself.
TEST(OwnOutputs, TwoOutputsLeadingToOneFileAreRefused) {
  const WritingTool& tool = toolLabelled("beastdump");
  struct Case {
    const char* name;
    std::function<void(const std::string& dir)> arrange;  // makes m-front.bmp and m.ini one
  };
  const Case cases[] = {
      {"symbolic link",
       [](const std::string& d) {
         writeFile(d + "/m-front.bmp", std::string("old front"));
         ASSERT_EQ(symlink("m-front.bmp", (d + "/m.ini").c_str()), 0);
       }},
      {"dangling symbolic link",
       [](const std::string& d) { ASSERT_EQ(symlink("m-front.bmp", (d + "/m.ini").c_str()), 0); }},
      {"hard link",
       [](const std::string& d) {
         writeFile(d + "/m-front.bmp", std::string("old front"));
         ASSERT_EQ(link((d + "/m-front.bmp").c_str(), (d + "/m.ini").c_str()), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, logs;
    tool.prepare(dir.path());
    c.arrange(dir.path());
    Tree before = snapshot(dir.path());
    Launch how;
    how.cwd = dir.path();
    how.out = logs / "out";
    how.err = logs / "err";
    EXPECT_EQ(waitTool(launchTool(tool.tool, tool.arguments(dir.path(), dir / "m"), how), 20), 1);
    EXPECT_EQ(text(readFile(how.out)), "");
    EXPECT_EQ(text(readFile(how.err)), tool.openFailure.err);
    EXPECT_EQ(changes(before, snapshot(dir.path())), std::vector<std::string>{});
  }
}

#if defined(__x86_64__)
// The exit status of a child that may not be traced here.
constexpr int kNoTracing = 124;

// Runs `tool` under ptrace from `cwd`, with its standard streams on
// /dev/null but standard error on `errPath`. At the entry of the first
// openat() whose path ends in `name`, the tool is held while `swap` runs, so
// a change between the walk and the open lands there every time. Returns the
// exit status (128 + signal when killed); `swapped` tells whether the open
// was met.
int runSwappingAtOpen(const std::string& tool, const std::vector<std::string>& args,
                      const std::string& cwd, const std::string& errPath, const std::string& name,
                      const std::function<void()>& swap, bool& swapped) {
  const std::string path = toolPath(tool);
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // LeakSanitizer cannot work in a traced process, so a sanitizer build's
  // tool runs without it here (the other tests check its leaks).
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanOptions =
      "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string_view(*e).rfind("ASAN_OPTIONS=", 0) != 0) envp.push_back(*e);
  envp.push_back(const_cast<char*>(asanOptions.c_str()));
  envp.push_back(nullptr);
  swapped = false;
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kNoTracing);
    raise(SIGSTOP);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int deliver = 0;
  for (;;) {
    ptrace(PTRACE_SYSCALL, pid, nullptr, deliver);
    if (waitpid(pid, &status, 0) != pid) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    const int sig = WSTOPSIG(status);
    deliver = sig == (SIGTRAP | 0x80) || sig == SIGTRAP ? 0 : sig;
    if (sig != (SIGTRAP | 0x80) || swapped) continue;
    struct user_regs_struct regs;
    if (ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0) continue;
    // At a syscall's entry the kernel has put -ENOSYS where its result goes.
    if (regs.orig_rax != SYS_openat || static_cast<long>(regs.rax) != -ENOSYS) continue;
    char text[4096] = {};
    struct iovec local = {text, sizeof text - 1}, remote = {reinterpret_cast<void*>(regs.rsi),
                                                            sizeof text - 1};
    if (process_vm_readv(pid, &local, 1, &remote, 1, 0) <= 0) continue;
    if (!endsWith(text, name)) continue;
    swap();
    swapped = true;
  }
}
#endif

// Between the walk and the open, another user swaps the output's name in a
// sticky world-writable directory for a link of theirs to a FIFO (standing
// for a device such as a disk): the open never follows it, the walk is
// taken again and refuses the link, and the FIFO receives nothing.
TEST(OwnOutputs, NameSwappedToALinkBetweenWalkAndOpen) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the tool is held at its open with x86-64 ptrace registers";
#else
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant files of another user";
  const WritingTool& tool = toolLabelled("tilegen");
  TempDir dir, logs;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  tool.prepare(dir.path());
  const std::string sticky = dir / "race";
  ASSERT_EQ(mkdir(sticky.c_str(), 01777), 0);
  ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
  const std::string device = dir / "device";
  ASSERT_EQ(mkfifo(device.c_str(), 0666), 0);
  // The reader keeps the FIFO open, so a write to it would not wait.
  int reader = open(device.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::string output = sticky + "/out.pic", planted = sticky + "/planted";
  writeFile(output, tool.existing);
  ASSERT_EQ(chown(output.c_str(), kNobodyId, kNobodyId), 0);
  ASSERT_EQ(chmod(output.c_str(), 0666), 0);
  ASSERT_EQ(symlink(device.c_str(), planted.c_str()), 0);
  ASSERT_EQ(lchown(planted.c_str(), kNobodyId, kNobodyId), 0);

  bool swapped = false;
  const int exitCode = runSwappingAtOpen(
      tool.tool, tool.arguments(dir.path(), output), dir.path(), logs / "err", "out.pic",
      [&] { ASSERT_EQ(rename(planted.c_str(), output.c_str()), 0); }, swapped);
  if (exitCode == kNoTracing && !swapped) GTEST_SKIP() << "ptrace is not allowed here";
  ASSERT_TRUE(swapped) << "the tool never opened its output";
  char byte;
  EXPECT_LE(read(reader, &byte, 1), 0) << "the FIFO was written";
  close(reader);
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(text(readFile(logs / "err")), tool.openFailure.err);
#endif
}

// A run that waits more than two seconds for another process's lock says
// so once on standard error, then writes as usual when the lock is free.
TEST(OwnOutputs, LockWaitIsAnnouncedAfterTwoSeconds) {
  for (const char* label : {"tilegen", "schemegen_add", "beastdump"}) {
    SCOPED_TRACE(label);
    const WritingTool& tool = toolLabelled(label);
    TempDir dir, logs;
    tool.prepare(dir.path());
    const std::string output = dir / "locked", file = output + tool.writtenSuffix;
    writeFile(file, tool.existing);
    int lock = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    Launch how;
    how.cwd = dir.path();
    how.out = logs / "out";
    how.err = logs / "err";
    const auto started = std::chrono::steady_clock::now();
    int pid = launchTool(tool.tool, tool.arguments(dir.path(), output), how);
    const std::string notice =
        tool.tool + ": waiting for " + file + ": another process holds its lock\n";
    while (text(readFile(how.err)).empty() &&
           std::chrono::steady_clock::now() - started < std::chrono::duration<double>(kNoticeSeconds))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(text(readFile(how.err)), notice);
    close(lock);
    EXPECT_EQ(waitTool(pid), 0);
    EXPECT_EQ(text(readFile(how.err)), notice);
    EXPECT_NE(readFile(file), tool.existing);
  }
}

// The POSIX ACL of the file the run replaces, as the kernel stores it: the
// owner and the unprivileged user may read and write, the group and others
// read.
Bytes accessAcl() {
  Bytes acl;
  putU32(acl, 2);  // version
  struct Entry {
    uint16_t tag, perm;
    uint32_t id;
  };
  constexpr uint32_t kUndefined = 0xFFFFFFFF;
  for (const Entry& e : {Entry{0x01, 6, kUndefined}, Entry{0x02, 6, kNobodyId},
                         Entry{0x04, 4, kUndefined}, Entry{0x10, 6, kUndefined},
                         Entry{0x20, 4, kUndefined}}) {
    putU16(acl, e.tag);
    putU16(acl, e.perm);
    putU32(acl, e.id);
  }
  return acl;
}

Bytes attribute(const std::string& path, const char* name) {
  Bytes value(4096);
  ssize_t n = getxattr(path.c_str(), name, value.data(), value.size());
  value.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return value;
}

// A replaced file keeps its ACL and its extended attributes, and its mode.
TEST_P(OwnFiles, ReplacedFileKeepsItsAclAndAttributes) {
  const std::string output = dir / "kept", file = output + tool().writtenSuffix;
  writeFile(file, tool().existing);
  const std::string note = "drawn by tb";
  if (setxattr(file.c_str(), "user.note", note.data(), note.size(), 0) != 0)
    GTEST_SKIP() << "no user attributes on this file system: " << std::strerror(errno);
  const Bytes acl = accessAcl();
  if (setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "no ACLs on this file system: " << std::strerror(errno);
  struct stat before;
  ASSERT_EQ(stat(file.c_str(), &before), 0);

  ToolResult result = runTool(tool().tool, tool().arguments(dir.path(), output), dir.path());
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(readFile(file), tool().existing);
  EXPECT_EQ(text(attribute(file, "user.note")), note);
  EXPECT_EQ(attribute(file, "system.posix_acl_access"), acl);
  struct stat after;
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(temporariesUnder(dir.path()), std::vector<std::string>{});
}

// Under every address-space limit from 1 MiB to 4 MiB that the program
// loads under, the picture and mask generators either finish as they do
// without a limit or fail with one "ERR! " line (a specified one, such as
// "ERR! load from your image file" when the image's own memory is refused,
// or "ERR! out of memory\n" for any other allocation) and exit 1 with the
// output unchanged: never an abort or a core file.
TEST(OwnOutputs, OutOfMemoryIsOneMessageAndExitOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers need more address space than the limits tried";
#endif
  // The limit would bind the emulator, which needs more than 4 MiB itself.
  SKIP_UNDER_EMULATOR("the emulator needs more address space than the limits tried");
  constexpr rlim_t kFirstLimit = rlim_t{1} << 20, kLastLimit = rlim_t{4} << 20;
  constexpr rlim_t kStep = rlim_t{128} << 10;
  TempDir dir;
  writeFile(dir / "pal.pal", makeRiffPalette(testPaletteColors()));
  for (int height : {200, 1000}) {
    std::vector<uint8_t> indices(size_t{320} * height);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 5);
    writeFile(dir / ("h" + std::to_string(height) + ".bmp"),
              makeIndexedBmp24(320, height, indices, testPaletteColors()));
  }
  const std::vector<std::vector<std::string>> runs = {
      {"tilegen", dir / "out", dir / "h200.bmp", dir / "pal.pal"},
      {"tilegen2", dir / "out", dir / "h200.bmp", dir / "pal.pal"},
      {"stencilgen", dir / "out", "new", dir / "h1000.bmp", dir / "pal.pal", "0", "0", "0", "0",
       "0"},
  };
  int outOfMemory = 0;
  for (const std::vector<std::string>& run : runs) {
    SCOPED_TRACE(run[0]);
    const std::vector<std::string> args(run.begin() + 1, run.end());
    writeFile(dir / "out", std::string("old"));
    const ToolResult free = runTool(run[0], args, dir.path());
    ASSERT_EQ(free.exitCode, 0) << free.err;
    for (rlim_t limit = kFirstLimit; limit <= kLastLimit; limit += kStep) {
      SCOPED_TRACE(limit);
      auto limited = [limit] {
        struct rlimit space = {limit, limit};
        struct rlimit noCore = {0, 0};
        return setrlimit(RLIMIT_AS, &space) == 0 && setrlimit(RLIMIT_CORE, &noCore) == 0;
      };
      // Below what the program needs to be loaded at all, exec fails.
      if (runToolPrepared(run[0], {"--version"}, dir.path(), -1, limited).exitCode != 0) continue;
      writeFile(dir / "out", std::string("old"));
      Tree before = snapshot(dir.path());
      ToolResult result = runToolPrepared(run[0], args, dir.path(), -1, limited);
      if (result.exitCode == 0) {
        EXPECT_EQ(result.out, free.out);
        EXPECT_EQ(result.err, free.err);
        continue;
      }
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err.compare(0, 5, "ERR! "), 0) << result.err;
      EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
      outOfMemory += result.err == "ERR! out of memory\n";
      EXPECT_EQ(changes(before, snapshot(dir.path())), std::vector<std::string>{});
    }
  }
  EXPECT_GT(outOfMemory, 0) << "no limit tried reached an allocation without a message";
}

}  // namespace

namespace {

// A small ext2 file system on a loop device, mounted in this process's own
// mount namespace: ext2 cannot reserve space (no fallocate) and makes
// sparse files.
class Ext2Disk {
 public:
  // Empty on success, else why it could not be made.
  std::string make(const std::string& image, const std::string& at) {
    if (!canMount()) return "no mount namespace here";
    const std::string mkfs = "mkfs.ext2 -q -F -b 1024 -m 0 '" + image + "' 2048 >/dev/null 2>&1";
    if (std::system(mkfs.c_str()) != 0) return "mkfs.ext2 is missing or failed";
    std::FILE* attach = popen(("losetup --find --show '" + image + "' 2>/dev/null").c_str(), "r");
    if (attach == nullptr) return "losetup cannot run";
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, attach) != nullptr;
    pclose(attach);
    if (!read || line[0] != '/') return "no loop device can be attached here";
    loop_ = std::string(line, std::strcspn(line, "\n"));
    if (mount(loop_.c_str(), at.c_str(), "ext2", 0, nullptr) != 0)
      return "an ext2 file system cannot be mounted here: " + std::string(std::strerror(errno));
    mount_.adopt(at);
    return "";
  }
  // A device still mounted is detached by the kernel once the mount (taken
  // down after this) is gone.
  ~Ext2Disk() {
    if (!loop_.empty()) (void)std::system(("losetup -d " + loop_ + " 2>/dev/null").c_str());
  }

 private:
  ScopedMount mount_;
  std::string loop_;
};

// On a full file system without fallocate, a hard-linked sparse picture
// (rewritten in place) whose new bytes would fill a hole: the run fails and
// not one byte of the old file has changed.
TEST(OwnOutputsNoFallocate, FullDiskLeavesASparseFileWhole) {
  TempDir dir;
  const std::string mnt = dir / "mnt";
  ASSERT_EQ(mkdir(mnt.c_str(), 0755), 0);
  Ext2Disk disk;
  {
    int fd = open((dir / "disk.img").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{2} << 20), 0);
    close(fd);
  }
  const std::string why = disk.make(dir / "disk.img", mnt);
  if (!why.empty()) GTEST_SKIP() << why;

  // 16 KiB: the first and the last page (4 KiB) written, a hole between, so
  // a write over it can fill the first page before the hole stops it.
  const std::string picture = mnt + "/door.pic";
  int fd = open(picture.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const Bytes head(4096, 'A'), tail(4096, 'Z');
  ASSERT_EQ(pwrite(fd, head.data(), head.size(), 0), 4096);
  ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), 12 * 1024), 4096);
  if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, 4096) == 0 || errno != EOPNOTSUPP) {
    close(fd);
    GTEST_SKIP() << "this ext2 driver reserves space itself";
  }
  close(fd);
  ASSERT_EQ(link(picture.c_str(), (mnt + "/door-link.pic").c_str()), 0);
  const Bytes before = readFile(picture);

  // A 128 x 128 image: a picture of 8196 bytes, over the hole.
  writeFile(dir / "pal.pal", makeRiffPalette(testPaletteColors()));
  std::vector<uint8_t> indices(128 * 128);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 7);
  writeFile(dir / "door.bmp", makeIndexedBmp24(128, 128, indices, testPaletteColors()));
  ASSERT_TRUE(fillUp(mnt));

  ToolResult result = runTool("tilegen", {picture, dir / "door.bmp", dir / "pal.pal"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "ERR! write to your pict file\n");
  EXPECT_EQ(readFile(picture), before);
  EXPECT_EQ(temporariesUnder(mnt), std::vector<std::string>{});
}

}  // namespace
