// Whole-file replacement: the target is either the new bytes or untouched,
// with no temporary left behind either way. What needs POSIX (modes, links,
// descriptors, flock, FIFOs) is in file_replace_posix_test.cpp.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "file_replace.h"
#include "output_faults.h"
#include "tool_run.h"

namespace {
const Bytes kNew = {'n', 'e', 'w'};
}  // namespace

TEST(FileReplace, TargetsThatCannotBeWritten) {
  TempDir dir;
  ASSERT_TRUE(std::filesystem::create_directory(dir / "sub"));
  for (const std::string& target : {dir / "sub", dir / "missing/x", std::string()})
    EXPECT_EQ(replaceFile(target, kNew.data(), kNew.size()), ReplaceResult::OpenFailed) << target;
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"sub"}));
}

TEST(FileReplace, AbandonedReplacementLeavesNothing) {
  TempDir dir;
  writeFile(dir / "t", std::string("old"));
  {
    FileReplacer out;
    ASSERT_TRUE(out.open(dir / "t"));
    EXPECT_EQ(dir.list().size(), 2u);  // the temporary beside the target
  }
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"t"}));
  EXPECT_EQ(readFile(dir / "t"), Bytes({'o', 'l', 'd'}));
}

namespace {

const Bytes kOld = {'o', 'l', 'd'};

// Stages `names` (each under `dir`) with kNew as one batch.
void stageAll(OutputBatch& batch, TempDir& dir, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    FileReplacer out(batch);
    ASSERT_TRUE(out.open(dir / name)) << name;
    ASSERT_TRUE(out.stage(kNew.data(), kNew.size())) << name;
  }
}

}  // namespace

// A batch whose commit fails at any step puts nothing in place: a flush, the
// keeping of an old file or a rename failing part-way leaves every name as it
// was (the files already renamed are put back, a new name loses its new
// file), reports the output that failed with its own error, and leaves no
// temporary behind.
TEST(FileReplaceBatch, CommitThatFailsPartWayChangesNothing) {
  struct Case {
    const char* label;
    OutputStep step;
    int nth;
    const char* failing;  // the output named in the error
  };
  const Case cases[] = {
      {"the first flush", OutputStep::Flush, 1, "a"},
      {"the third flush", OutputStep::Flush, 3, "c"},
      {"keeping the second old file", OutputStep::KeepOld, 3, "c"},
      {"the second rename", OutputStep::Place, 2, "b"},
      {"the last rename", OutputStep::Place, 4, "d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    writeFile(dir / "a", kOld);
    writeFile(dir / "c", kOld);
    writeFile(dir / "d", kOld);
    OutputBatch batch;
    stageAll(batch, dir, {"a", "b", "c", "d"});
    failOutputStep(c.step, c.nth, EIO);
    EXPECT_FALSE(batch.commit());
    failOutputStep(c.step, 0, 0);
    EXPECT_EQ(batch.error().path, dir / c.failing);
    EXPECT_EQ(batch.error().code, EIO);
    EXPECT_EQ(batch.placed(), 0u);
    EXPECT_EQ(batch.staged(), 0u);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"a", "c", "d"}));
    for (const char* name : {"a", "c", "d"}) EXPECT_EQ(readFile(dir / name), kOld) << name;
  }
}

// A batch that goes away without a commit puts nothing in place and leaves
// no temporary; a debug build stops there, as a path that forgot its batch
// is a fault of the program.
TEST(FileReplaceBatch, DestroyedUncommittedBatchDiscards) {
  TempDir dir;
  writeFile(dir / "a", kOld);
  auto forget = [&] {
    OutputBatch batch;
    stageAll(batch, dir, {"a", "b"});
  };
  EXPECT_DEBUG_DEATH(forget(), "");
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(readFile(dir / "a"), kOld);

  // discard() is the way to give a batch up.
  OutputBatch batch;
  stageAll(batch, dir, {"a", "b"});
  batch.discard();
  EXPECT_EQ(batch.staged(), 0u);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(batch.commit());  // nothing staged: nothing to do
  EXPECT_EQ(readFile(dir / "a"), kOld);
}
