// Whole-file replacement: the target is either the new bytes or untouched,
// with no temporary left behind either way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_replace.h"
#include "tool_run.h"

namespace {
const Bytes kNew = {'n', 'e', 'w'};

// Only the permission bits are compared; 07777 masks off the file-type bits that st_mode also
// carries.
mode_t modeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}
}  // namespace

TEST(FileReplace, NewFileGetsTheUmaskedDefaultMode) {
  TempDir dir;
  // The default 0666 under umask 027 gives the 0640 checked below.
  mode_t old = umask(027);
  EXPECT_EQ(replaceFile(dir / "a", kNew.data(), kNew.size()), ReplaceResult::Ok);
  // The umask is restored before any assertion, so later tests see the process's usual mask.
  umask(old);
  EXPECT_EQ(readFile(dir / "a"), kNew);
  EXPECT_EQ(modeOf(dir / "a"), 0640u);
  // Only the target remains, so no temporary was left beside it.
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"a"}));
}

TEST(FileReplace, ExistingFileKeepsItsModeAndLinksAreFollowed) {
  TempDir dir;
  writeFile(dir / "t", std::string("old contents"));
  ASSERT_EQ(chmod((dir / "t").c_str(), 0604), 0);
  ASSERT_EQ(symlink("t", (dir / "l1").c_str()), 0);
  ASSERT_EQ(symlink(dir.path().c_str(), (dir / "here").c_str()), 0);
  // l2 resolves through the folder link: here/l1, then t.
  ASSERT_EQ(symlink("here/l1", (dir / "l2").c_str()), 0);  // a chain through a folder link
  EXPECT_EQ(replaceFile(dir / "l2", kNew.data(), kNew.size()), ReplaceResult::Ok);
  EXPECT_EQ(readFile(dir / "t"), kNew);
  // The replaced file keeps its own mode instead of the umasked default.
  EXPECT_EQ(modeOf(dir / "t"), 0604u);
  struct stat st;
  // lstat shows l1 is still a link, so the write went through to t.
  ASSERT_EQ(lstat((dir / "l1").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  // A dangling link creates the file it names.
  ASSERT_EQ(symlink("made", (dir / "dangling").c_str()), 0);
  EXPECT_EQ(replaceFile(dir / "dangling", kNew.data(), kNew.size()), ReplaceResult::Ok);
  EXPECT_EQ(readFile(dir / "made"), kNew);
}

TEST(FileReplace, TargetsThatCannotBeWritten) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("loop", (dir / "loop").c_str()), 0);
  // A directory, a missing folder, an empty path and a self-referencing link each fail at open.
  for (const std::string& target : {dir / "sub", dir / "missing/x", std::string(), dir / "loop"})
    EXPECT_EQ(replaceFile(target, kNew.data(), kNew.size()), ReplaceResult::OpenFailed) << target;
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"loop", "sub"}));
}

TEST(FileReplace, AbandonedReplacementLeavesNothing) {
  TempDir dir;
  writeFile(dir / "t", std::string("old"));
  {
    // The replacer leaves scope without being committed.
    FileReplacer out;
    ASSERT_TRUE(out.open(dir / "t"));
    EXPECT_EQ(dir.list().size(), 2u);  // the temporary beside the target
  }
  // Its destructor removed the temporary and left the old bytes in place.
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"t"}));
  EXPECT_EQ(readFile(dir / "t"), Bytes({'o', 'l', 'd'}));
}
