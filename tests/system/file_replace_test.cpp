// Whole-file replacement: the target is either the new bytes or untouched,
// with no temporary left behind either way. What needs POSIX (modes, links,
// descriptors, flock, FIFOs) is in file_replace_posix_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>

#include "file_replace.h"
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
