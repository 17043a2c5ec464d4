// Command-line name resolution: only the current directory is looked at; a
// name that reaches nothing comes back as typed.
#include "file_search.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "system_features.h"
#include "tool_run.h"

namespace {

// Runs the test body inside `dir` and goes back afterwards.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

TEST(FileSearch, ExistingNamesBecomeAbsolutePathsOthersStayAsTyped) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  writeFile(dir / "sub/amg.ini", std::string("[S]\n"));
  InDirectory inside(dir / "sub");

  for (const char* name : {"amg.ini", "../sub/amg.ini"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path found = resolveCommandLineName(name);
    EXPECT_TRUE(found.is_absolute());
    EXPECT_TRUE(std::filesystem::equivalent(found, dir / "sub/amg.ini"));
  }
  EXPECT_EQ(resolveCommandLineName(dir / "sub/amg.ini"), dir / "sub/amg.ini");
  EXPECT_EQ(resolveCommandLineName("amg.bin"), "amg.bin");
  EXPECT_EQ(resolveCommandLineName("../amg.ini"), "../amg.ini");
  EXPECT_EQ(resolveCommandLineName(""), "");

  EXPECT_TRUE(pathExists("amg.ini"));
  EXPECT_TRUE(pathExists(".."));
  EXPECT_FALSE(pathExists("amg.bin"));
  EXPECT_FALSE(pathExists(""));
}

// The current directory is put in front of the name as typed: ".." stays
// for the system to follow, so a link on the way is followed as the typed
// name would follow it.
TEST(FileSearch, AbsolutePathsKeepTheTypedName) {
  SKIP_UNLESS_SYSTEM_CAN(kAbsolutePathsKeepTheTypedName,
                         "POSIX: Windows makes a path absolute itself (\"..\" taken away)");
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  writeFile(dir / "sub/amg.ini", std::string("[S]\n"));
  std::string real = std::filesystem::canonical(dir.path()).string();
  InDirectory inside(dir / "sub");

  EXPECT_EQ(resolveCommandLineName("amg.ini"), real + "/sub/amg.ini");
  EXPECT_EQ(resolveCommandLineName("../sub/amg.ini"), real + "/sub/../sub/amg.ini");
}

}  // namespace
