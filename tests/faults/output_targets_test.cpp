// Every tool that writes a file, run on outputs that a plain rename would
// damage or could not reach: files of another owner, set-user-ID files,
// hard-linked and bind-mounted files, writable files in directories that
// refuse new files, links planted in sticky world-writable directories,
// names of 255 bytes and paths of 4095, /dev/null, standard output and
// FIFOs. Each result is compared with the same run onto a plain file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "fault_sandbox.h"
#include "file_tree.h"
#include "read_only_run.h"
#include "tool_run.h"
#include "writing_tools.h"

namespace {

constexpr size_t kSmallDiskBytes = 64 * 1024;
constexpr long kTinyFileSizeLimit = 16;
constexpr size_t kMaxName = 255;
constexpr size_t kMaxPath = 4095;  // bytes of a path the kernel accepts, without its zero

struct FileFacts {
  uid_t uid;
  gid_t gid;
  mode_t mode;
  ino_t inode;
  nlink_t links;
};

FileFacts factsOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return {st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777), st.st_ino, st.st_nlink};
}

// Removes the first copy of `part` from `text`; false when it is not there.
bool cutOut(std::string& text, const Bytes& part) {
  size_t at = text.find(std::string(part.begin(), part.end()));
  if (part.empty() || at == std::string::npos) return false;
  text.erase(at, part.size());
  return true;
}

class OutputTargets : public testing::TestWithParam<WritingTool> {
 protected:
  void SetUp() override {
    // The unprivileged user must reach the inputs and the scratch folders.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(inputs().c_str(), 0755), 0);
    tool().prepare(inputs());
    reference_ = referenceRun(tool().existing);
  }

  const WritingTool& tool() const { return GetParam(); }
  std::string inputs() const { return dir / "in"; }
  std::string written(const std::string& output) const { return output + tool().writtenSuffix; }

  std::string makeDir(const std::string& name, mode_t mode = 0755) {
    std::string path = dir / name;
    EXPECT_EQ(mkdir(path.c_str(), mode), 0) << path;
    EXPECT_EQ(chmod(path.c_str(), mode), 0) << path;
    return path;
  }

  // Runs the tool onto `output` and waits for it; from `cwd`, or else from
  // the inputs' folder.
  ToolResult run(const std::string& output, bool asNobody = false, long fileSizeLimit = -1,
                 const std::string& cwd = {}) {
    const std::string from = cwd.empty() ? inputs() : cwd;
    // Pipes carry the output past a file size limit; another user's run
    // writes it to files.
    if (!asNobody)
      return runTool(tool().tool, tool().arguments(inputs(), output), from, fileSizeLimit);
    Launch how;
    how.cwd = from;
    how.out = logs / "out";
    how.err = logs / "err";
    how.runAsNobody = true;
    ToolResult result;
    result.exitCode = waitTool(launchTool(tool().tool, tool().arguments(inputs(), output), how));
    Bytes out = readFile(how.out), err = readFile(how.err);
    result.out.assign(out.begin(), out.end());
    result.err.assign(err.begin(), err.end());
    return result;
  }

  // What the tool writes onto a plain file holding `existing`.
  ToolResult referenceRun(const Bytes& existing) {
    std::string output = logs / "reference";
    writeFile(written(output), existing);
    ToolResult result = run(output);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    Bytes bytes = readFile(written(output));
    referenceBytes_.assign(bytes.begin(), bytes.end());
    unlink(written(output).c_str());
    return result;
  }

  Bytes expected() const { return referenceBytes_; }

  // The run succeeded as onto a plain file and left no temporary.
  void expectWritten(const ToolResult& result, const std::string& path) {
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The dump tools print the names they wrote.
    if (!tool().printsNames) {
      EXPECT_EQ(result.out, reference_.out);
    }
    EXPECT_EQ(readFile(path), expected()) << path;
    EXPECT_EQ(temporariesUnder(dir.path()), std::vector<std::string>{});
  }

  // The run failed as `report` says and changed nothing.
  void expectRefused(const std::string& output, const FailureReport& report, bool asNobody = false,
                     long fileSizeLimit = -1, const std::string& cwd = {}) {
    Tree before = snapshot(dir.path());
    ToolResult result = run(output, asNobody, fileSizeLimit, cwd);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, report.out);
    EXPECT_EQ(result.err, report.err);
    EXPECT_EQ(changes(before, snapshot(dir.path())), std::vector<std::string>{});
  }

  TempDir dir;
  TempDir logs;
  ToolResult reference_;
  Bytes referenceBytes_;
};

// Root replacing files of another user keeps owner, group and mode, the
// set-user-ID and set-group-ID bits with them.
TEST_P(OutputTargets, ExistingFileKeepsOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files away";
  struct Case {
    const char* name;
    uid_t uid;
    gid_t gid;
    mode_t mode;
  };
  const Case cases[] = {
      {"private_of_nobody", kNobodyId, kNobodyId, 0600},
      {"setuid_of_nobody", kNobodyId, kNobodyId, 04755},
      {"setgid_group_nobody", 0, kNobodyId, 02775},
      {"group_readable", kNobodyId, 0, 0640},
  };
  std::string out = makeDir("out");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string output = out + "/" + c.name;
    writeFile(written(output), tool().existing);
    ASSERT_EQ(chown(written(output).c_str(), c.uid, c.gid), 0);
    ASSERT_EQ(chmod(written(output).c_str(), c.mode), 0);
    expectWritten(run(output), written(output));
    FileFacts after = factsOf(written(output));
    EXPECT_EQ(after.uid, c.uid);
    EXPECT_EQ(after.gid, c.gid);
    EXPECT_EQ(after.mode, c.mode);
  }
}

// Outputs that rename cannot replace are rewritten in place: the same file,
// its links, owner and mode stay.
TEST_P(OutputTargets, RewrittenInPlaceWhereRenameCannotReplace) {
  std::string out = makeDir("out");
  {
    SCOPED_TRACE("hard link");
    std::string output = out + "/linked";
    writeFile(written(output), tool().existing);
    ASSERT_EQ(link(written(output).c_str(), (out + "/other_name").c_str()), 0);
    FileFacts before = factsOf(written(output));
    expectWritten(run(output), written(output));
    EXPECT_EQ(readFile(out + "/other_name"), expected());
    EXPECT_EQ(factsOf(written(output)).inode, before.inode);
    EXPECT_EQ(factsOf(written(output)).links, 2u);
  }
  if (geteuid() != 0) return;
  {
    SCOPED_TRACE("unprivileged user, group-writable file of root in a sticky directory");
    std::string shared = makeDir("shared", 01777);
    std::string output = shared + "/theirs";
    writeFile(written(output), tool().existing);
    ASSERT_EQ(chown(written(output).c_str(), 0, kNobodyId), 0);
    ASSERT_EQ(chmod(written(output).c_str(), 0664), 0);
    FileFacts before = factsOf(written(output));
    expectWritten(run(output, true), written(output));
    FileFacts after = factsOf(written(output));
    EXPECT_EQ(after.uid, 0u);
    EXPECT_EQ(after.gid, kNobodyId);
    EXPECT_EQ(after.mode, 0664u);
    EXPECT_EQ(after.inode, before.inode);
  }
  {
    SCOPED_TRACE("unprivileged user's own file in a directory it cannot write");
    std::string closed = makeDir("closed", 0755);
    std::string output = closed + "/mine";
    writeFile(written(output), tool().existing);
    ASSERT_EQ(chown(written(output).c_str(), kNobodyId, kNobodyId), 0);
    // The other files of the run cannot be created here either, so they
    // exist and are the user's too.
    for (const std::string& suffix : tool().alsoWritten) {
      writeFile(output + suffix, std::string("old"));
      ASSERT_EQ(chown((output + suffix).c_str(), kNobodyId, kNobodyId), 0);
    }
    FileFacts before = factsOf(written(output));
    expectWritten(run(output, true), written(output));
    EXPECT_EQ(factsOf(written(output)).inode, before.inode);
    EXPECT_EQ(factsOf(written(output)).uid, kNobodyId);
  }
  if (!canMount()) SKIP_WITHOUT_MOUNTS("no mount namespace here for the bind-mounted file");
  {
    SCOPED_TRACE("bind-mounted file");
    std::string source = makeDir("source") + "/data";
    writeFile(source, tool().existing);
    std::string output = out + "/mounted";
    writeFile(written(output), Bytes{'x'});
    ASSERT_EQ(mount(source.c_str(), written(output).c_str(), nullptr, MS_BIND, nullptr), 0);
    ScopedMount bound;
    bound.adopt(written(output));
    expectWritten(run(output), written(output));
    EXPECT_EQ(readFile(source), expected());
  }
}

// A directory the caller may pass through or write to but not read is
// walked through a bare path descriptor: in the middle of the path and as
// the output's own directory, for a new file and for one that exists.
TEST_P(OutputTargets, DirectoriesThatDoNotOpenForReading) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make folders another user cannot read";
  std::string searchOnly = makeDir("search_only", 0711);
  ASSERT_EQ(mkdir((searchOnly + "/open").c_str(), 0777), 0);
  ASSERT_EQ(chmod((searchOnly + "/open").c_str(), 0777), 0);
  std::string writeOnly = makeDir("write_only", 0733);
  for (const std::string& output : {searchOnly + "/open/new", writeOnly + "/new"}) {
    SCOPED_TRACE(output);
    for (const char* round : {"new file", "existing file"}) {
      SCOPED_TRACE(round);
      // A tool that adds to its output starts from the same file each time.
      if (tool().needsExisting) {
        writeFile(written(output), tool().existing);
        ASSERT_EQ(chown(written(output).c_str(), kNobodyId, kNobodyId), 0);
      }
      expectWritten(run(output, true), written(output));
      EXPECT_EQ(factsOf(written(output)).uid, kNobodyId);
    }
  }
}

// A full disk or a file size limit stops an in-place rewrite before any
// byte changes.
TEST_P(OutputTargets, InPlaceRewriteOnFullDiskChangesNothing) {
  std::string out = makeDir("out");
  std::string output = out + "/linked";
  writeFile(written(output), Bytes{});  // an empty file holds no block yet
  ASSERT_EQ(link(written(output).c_str(), (out + "/other_name").c_str()), 0);
  expectRefused(output, tool().writeFailure, false, kTinyFileSizeLimit);

  ScopedMount mount;
  std::string full = makeDir("full");
  if (!mountTmpfs(full, kSmallDiskBytes, mount))
    SKIP_WITHOUT_MOUNTS("no tmpfs can be mounted here");
  output = full + "/linked";
  writeFile(written(output), Bytes{});
  ASSERT_EQ(link(written(output).c_str(), (full + "/other_name").c_str()), 0);
  ASSERT_TRUE(fillUp(full));
  expectRefused(output, tool().writeFailure);
}

// Links in a sticky world-writable directory are followed only when their
// owner is the caller or the directory's owner: a link that is the output's
// last name, one met in the working directory by a relative output, and a
// link to a directory in the middle of the path.
TEST_P(OutputTargets, LinksInStickyDirectoriesFollowTheProtectedRule) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant links of another user";
  std::string victims = makeDir("victims", 0777);
  std::string rootSticky = makeDir("sticky_root", 01777);
  std::string nobodySticky = makeDir("sticky_nobody", 01777);
  ASSERT_EQ(chown(nobodySticky.c_str(), kNobodyId, kNobodyId), 0);

  enum class Via { LastName, WorkingDirectory, MiddleName };
  struct Case {
    const char* name;
    std::string linkDir;
    uid_t linkOwner;
    bool asNobody;
    bool dangling;
    bool followed;
    Via via;
  };
  const Case cases[] = {
      {"planted_by_another_user", rootSticky, kNobodyId, false, false, false, Via::LastName},
      {"dangling_planted_by_another_user", rootSticky, kNobodyId, false, true, false,
       Via::LastName},
      {"owned_by_the_caller", rootSticky, 0, false, false, true, Via::LastName},
      {"owned_by_the_directory_owner", nobodySticky, kNobodyId, false, false, true, Via::LastName},
      {"unprivileged_caller_owns_it", rootSticky, kNobodyId, true, false, true, Via::LastName},
      {"planted_in_the_working_directory", rootSticky, kNobodyId, false, false, false,
       Via::WorkingDirectory},
      {"caller_owns_it_in_the_working_directory", rootSticky, 0, false, false, true,
       Via::WorkingDirectory},
      {"folder_link_planted_by_another_user", rootSticky, kNobodyId, false, false, false,
       Via::MiddleName},
      {"folder_link_owned_by_the_caller", rootSticky, 0, false, false, true, Via::MiddleName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // beastpack finds the pictures its definition names from the working
    // directory, so it runs only from the inputs' folder.
    if (c.via == Via::WorkingDirectory && tool().tool == "beastpack") continue;
    std::string victim = victims + "/" + c.name;
    if (!c.dangling) {
      writeFile(written(victim), tool().existing);
      ASSERT_EQ(chown(written(victim).c_str(), c.asNobody ? kNobodyId : 0, 0), 0);
    }
    // The link, and the output that leads through it.
    std::string link = written(c.linkDir + "/" + c.name), output = c.linkDir + "/" + c.name, cwd;
    switch (c.via) {
      case Via::LastName: ASSERT_EQ(symlink(written(victim).c_str(), link.c_str()), 0); break;
      case Via::WorkingDirectory:
        ASSERT_EQ(symlink(written(victim).c_str(), link.c_str()), 0);
        output = c.name;
        cwd = c.linkDir;
        break;
      case Via::MiddleName:
        link = c.linkDir + "/" + c.name + "_folder";
        ASSERT_EQ(symlink(victims.c_str(), link.c_str()), 0);
        output = link + "/" + c.name;
        break;
    }
    ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    if (c.followed) {
      expectWritten(run(output, c.asNobody, -1, cwd), written(victim));
      struct stat st;
      ASSERT_EQ(lstat(link.c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode));
    } else {
      expectRefused(output, tool().openFailure, c.asNobody, -1, cwd);
      EXPECT_FALSE(c.dangling && fileExists(written(victim)));
    }
  }
}

// A 255-byte name and a 4095-byte path work: the temporary is short.
TEST_P(OutputTargets, LongestNamesAndPaths) {
  std::string out = makeDir("out");
  std::string longName = out + "/" + std::string(kMaxName - tool().writtenSuffix.size(), 'n');
  if (!tool().needsExisting) expectWritten(run(longName), written(longName));
  writeFile(written(longName), tool().existing);
  expectWritten(run(longName), written(longName));

  // A tool with a shorter limit of its own is taken to that limit, and a
  // path one byte longer is refused.
  const size_t maxPath = tool().longestPath != 0 ? tool().longestPath : kMaxPath;
  std::string deep = out;
  const std::string step(200, 'd');
  while (deep.size() + 2 * (step.size() + 1) < maxPath) {
    deep += "/" + step;
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  }
  const size_t nameBytes = maxPath - deep.size() - 1;
  ASSERT_LE(nameBytes, kMaxName);
  std::string deepOutput = deep + "/" + std::string(nameBytes - tool().writtenSuffix.size(), 'p');
  ASSERT_EQ(written(deepOutput).size(), maxPath);
  if (!tool().needsExisting) expectWritten(run(deepOutput), written(deepOutput));
  writeFile(written(deepOutput), tool().existing);
  expectWritten(run(deepOutput), written(deepOutput));
  if (maxPath < kMaxPath) {
    SCOPED_TRACE("one byte past the tool's own limit");
    expectRefused(deepOutput + "p", tool().openFailure);
  }
}

// Devices, standard output and FIFOs are written directly and stay what
// they are; add mode refuses them at once.
TEST_P(OutputTargets, DevicesStandardOutputAndFifos) {
  std::string out = makeDir("out");
  const std::string null = out + "/null";
  ASSERT_EQ(symlink("/dev/null", written(null).c_str()), 0);
  const std::string fifo = out + "/fifo";
  ASSERT_EQ(mkfifo(written(fifo).c_str(), 0644), 0);
  // stencildump's argument is a prefix, so it reaches standard output
  // through a link.
  std::vector<std::string> stdoutNames = {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"};
  if (!tool().writtenSuffix.empty()) {
    ASSERT_EQ(symlink("/dev/stdout", written(out + "/stdout").c_str()), 0);
    stdoutNames = {out + "/stdout"};
  }

  if (tool().needsExisting) {
    expectRefused(null, tool().openFailure);
    expectRefused(fifo, tool().openFailure);  // no reader needed: it must not wait
    for (const std::string& name : stdoutNames) {
      SCOPED_TRACE(name);
      ToolResult result = runTool(tool().tool, tool().arguments(inputs(), name), inputs());
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.err, tool().openFailure.err);
    }
    return;
  }

  {
    SCOPED_TRACE("/dev/null");
    ToolResult result = run(null);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    struct stat st;
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
  for (const std::string& name : stdoutNames) {
    SCOPED_TRACE(name + " into a pipe");
    ToolResult result = runTool(tool().tool, tool().arguments(inputs(), name), inputs());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(cutOut(result.out, expected()));
    // The stream holds the file and no success line after it.
    if (tool().printsOnlySuccessLines) {
      EXPECT_EQ(result.out, "");
    } else if (!tool().printsNames) {
      EXPECT_EQ(result.out, reference_.out);
    }
  }
  {
    SCOPED_TRACE("standard output into a file");
    Launch how;
    how.cwd = inputs();
    how.out = logs / "captured";
    EXPECT_EQ(waitTool(launchTool(tool().tool, tool().arguments(inputs(), stdoutNames[0]), how)),
              0);
    Bytes bytes = readFile(how.out);
    std::string text(bytes.begin(), bytes.end());
    EXPECT_TRUE(cutOut(text, expected()));
    if (tool().printsOnlySuccessLines) {
      EXPECT_EQ(text, "");
    } else if (!tool().printsNames) {
      EXPECT_EQ(text, reference_.out);
    }
  }
  {
    SCOPED_TRACE("FIFO with a reader");
    Bytes received;
    std::thread reader([&] {
      int fd = open(written(fifo).c_str(), O_RDONLY);
      char buf[4096];
      for (ssize_t n; fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0;)
        received.insert(received.end(), buf, buf + n);
      if (fd >= 0) close(fd);
    });
    ToolResult result = run(fifo);
    // A reader still waiting for a writer is let go.
    int unblock = open(written(fifo).c_str(), O_WRONLY | O_NONBLOCK);
    if (unblock >= 0) close(unblock);
    reader.join();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(received, expected());
    struct stat st;
    ASSERT_EQ(lstat(written(fifo).c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
  }
  EXPECT_EQ(temporariesUnder(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryWritingTool, OutputTargets, testing::ValuesIn(writingTools()),
                         [](const testing::TestParamInfo<WritingTool>& info) {
                           return info.param.label;
                         });

}  // namespace
