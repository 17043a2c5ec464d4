// Every tool that writes a file, run where the write cannot succeed: a
// directory that cannot be written, a full disk (a filled tmpfs, and a file
// size limit as `ulimit -f` sets it), an output name that is a directory, a
// read-only file, and symbolic links that lead to any of these. Each time the
// tool must print its own message, exit with 1, and leave every file as it
// was, with no temporary file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "fault_sandbox.h"
#include "file_tree.h"
#include "read_only_run.h"
#include "tool_run.h"
#include "writing_tools.h"

namespace fs = std::filesystem;

namespace {

// Smaller than every file the tools write here.
constexpr long kTinyFileSizeLimit = 16;
constexpr size_t kSmallDiskBytes = 64 * 1024;

class WriteFaults : public testing::TestWithParam<WritingTool> {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(inputs().c_str(), 0755), 0);
    tool().prepare(inputs());
  }

  const WritingTool& tool() const { return GetParam(); }
  std::string inputs() const { return dir / "in"; }

  // A fresh directory under the scratch directory.
  std::string makeDir(const std::string& name) {
    std::string path = dir / name;
    EXPECT_EQ(mkdir(path.c_str(), 0755), 0) << path;
    return path;
  }

  // An output `base` whose file already holds a valid file of the tool's kind.
  std::string existingOutput(const std::string& base) {
    writeFile(base + tool().writtenSuffix, tool().existing);
    return base;
  }

  // A directory on a small tmpfs that is full, holding an existing output
  // "old"; empty when no tmpfs can be mounted.
  std::string fullDisk(ScopedMount& mount) {
    std::string path = makeDir("full");
    if (!mountTmpfs(path, kSmallDiskBytes, mount)) return {};
    existingOutput(path + "/old");
    EXPECT_TRUE(fillUp(path));
    return path;
  }

  // A directory that cannot be written, holding an existing output "old";
  // empty when none can be made.
  std::string lockedDir(ScopedMount& mount) {
    std::string path = makeDir("locked");
    // The file itself is read-only too: a writable file in a directory that
    // refuses new files is rewritten in place.
    existingOutput(path + "/old");
    chmod((path + "/old" + tool().writtenSuffix).c_str(), 0444);
    return makeReadOnly(path, mount) ? path : std::string();
  }

  // Runs the tool to write `output` and checks that it fails as `expected`
  // says and changes nothing under the scratch directory.
  void expectFailure(const std::string& output, const FailureReport& expected,
                     long fileSizeLimit = -1) {
    SCOPED_TRACE(output);
    Tree before = snapshot(dir.path());
    ToolResult result =
        runTool(tool().tool, tool().arguments(inputs(), output), inputs(), fileSizeLimit);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, expected.out);
    EXPECT_EQ(result.err, expected.err);
    EXPECT_EQ(changes(before, snapshot(dir.path())), std::vector<std::string>{});
  }

  // What writing a missing output reports on a disk that takes no more bytes.
  const FailureReport& missingOutputOnFullDisk() const {
    return tool().needsExisting ? tool().openFailure : tool().writeFailure;
  }

  TempDir dir;
};

// The control: with nothing in the way the same command line writes the file,
// so the failures below come from the faults alone.
TEST_P(WriteFaults, WritesWhenNothingIsInTheWay) {
  std::string output = existingOutput(makeDir("out") + "/old");
  ToolResult result = runTool(tool().tool, tool().arguments(inputs(), output), inputs());
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(readFile(output + tool().writtenSuffix), tool().existing);
  std::vector<std::string> names, expectedNames = {"old" + tool().writtenSuffix};
  for (const auto& entry : fs::directory_iterator(dir / "out"))
    names.push_back(entry.path().filename());
  for (const std::string& suffix : tool().alsoWritten) expectedNames.push_back("old" + suffix);
  std::sort(names.begin(), names.end());
  std::sort(expectedNames.begin(), expectedNames.end());
  EXPECT_EQ(names, expectedNames);
}

TEST_P(WriteFaults, DirectoryThatCannotBeWritten) {
  ScopedMount mount;
  std::string locked = lockedDir(mount);
  if (locked.empty())
    SKIP_WITHOUT_MOUNTS("no read-only directory can be made here (root without mount)");
  expectFailure(locked + "/old", tool().openFailure);
  expectFailure(locked + "/new", tool().openFailure);
}

TEST_P(WriteFaults, FullDisk) {
  ScopedMount mount;
  std::string full = fullDisk(mount);
  if (full.empty()) SKIP_WITHOUT_MOUNTS("no tmpfs can be mounted here");
  expectFailure(full + "/old", tool().writeFailure);
  expectFailure(full + "/new", missingOutputOnFullDisk());
}

TEST_P(WriteFaults, FileSizeLimit) {
  std::string out = makeDir("out");
  expectFailure(existingOutput(out + "/old"), tool().writeFailure, kTinyFileSizeLimit);
  expectFailure(out + "/new", missingOutputOnFullDisk(), kTinyFileSizeLimit);
}

// Any file of the run may be the one whose name is taken: a tool that writes
// several files checks them all before it puts the first in place.
TEST_P(WriteFaults, OutputNameIsADirectory) {
  std::string out = makeDir("out");
  std::vector<std::string> suffixes = {tool().writtenSuffix};
  suffixes.insert(suffixes.end(), tool().alsoWritten.begin(), tool().alsoWritten.end());
  for (size_t i = 0; i < suffixes.size(); ++i) {
    SCOPED_TRACE(suffixes[i]);
    std::string output = out + "/taken" + std::to_string(i);
    std::string target = output + suffixes[i];
    ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    writeFile(target + "/inside", std::string("kept"));
    expectFailure(output, tool().openFailure);
  }
}

TEST_P(WriteFaults, ReadOnlyFile) {
  std::string out = makeDir("out");
  std::vector<std::string> suffixes = {tool().writtenSuffix};
  suffixes.insert(suffixes.end(), tool().alsoWritten.begin(), tool().alsoWritten.end());
  for (size_t i = 0; i < suffixes.size(); ++i) {
    SCOPED_TRACE(suffixes[i]);
    std::string output = out + "/old" + std::to_string(i);
    writeFile(output + suffixes[i], tool().existing);
    ScopedMount mount;
    if (!makeReadOnly(output + suffixes[i], mount))
      SKIP_WITHOUT_MOUNTS("no read-only file can be made here (root without mount)");
    expectFailure(output, tool().openFailure);
  }
}

TEST_P(WriteFaults, SymbolicLinksToPlacesThatCannotBeWritten) {
  ScopedMount lockedMount, fullMount;
  std::string locked = lockedDir(lockedMount);
  std::string full = fullDisk(fullMount);
  // Without mounts the links into a locked directory and onto a full disk are left out; CI must
  // have them.
  if ((locked.empty() || full.empty()) && mountsRequired())
    ADD_FAILURE() << "no mounts here (required in CI as root)";
  std::string links = makeDir("links");
  existingOutput(links + "/plain");
  const std::string suffix = tool().writtenSuffix;

  struct LinkCase {
    std::string name;
    std::string target;
    const FailureReport* expected;
    long fileSizeLimit = -1;
  };
  std::vector<LinkCase> cases = {
      {"loop", links + "/loop" + suffix, &tool().openFailure},
      {"to_directory", links, &tool().openFailure},
      {"into_missing_directory", links + "/missing/file", &tool().openFailure},
      {"under_size_limit", links + "/plain" + suffix, &tool().writeFailure, kTinyFileSizeLimit},
  };
  if (!locked.empty())
    cases.push_back({"into_locked_directory", locked + "/old" + suffix, &tool().openFailure});
  if (!full.empty())
    cases.push_back({"onto_full_disk", full + "/old" + suffix, &tool().writeFailure});

  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(symlink(c.target.c_str(), (links + "/" + c.name + suffix).c_str()), 0);
    expectFailure(links + "/" + c.name, *c.expected, c.fileSizeLimit);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWritingTool, WriteFaults, testing::ValuesIn(writingTools()),
                         [](const testing::TestParamInfo<WritingTool>& info) {
                           return info.param.label;
                         });

}  // namespace
