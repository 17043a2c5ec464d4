// schemedump end to end: the usage, the exact line format, the messages, and
// the round trip through schemegen that rebuilds a file byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "read_only_run.h"
#include "skin_bytes.h"
#include "system_features.h"
#include "tool_run.h"

namespace {

const SkinRecord kExample = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11}, {}};
const std::string kExampleLine =
    "schemegen skindef.bin new  1  2    3  4    5  6    7  8  9 ( 10 11 ) ( )\n";

class Schemedump : public ::testing::Test {
 protected:
  ToolResult dump(const Bytes& file, const std::string& name = "other.bin") {
    writeFile(dir / name, file);
    return runTool("schemedump", {dir / name});
  }

  void expectLines(const ToolResult& result, const std::string& lines) {
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, lines);
  }

  void expectFailure(const ToolResult& result, const std::string& message) {
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, message);
  }

  TempDir dir;
};

}  // namespace

TEST_F(Schemedump, NoArgumentShowsTheUsage) {
  expectFailure(runTool("schemedump", {}),
                "Usage: schemedump <skindef.bin> \n\nPress ENTER to exit...");
}

TEST_F(Schemedump, LineFormat) {
  SkinRecord wide = {{120, 0, 65535, 4, 5, 6, 7, 8, 9}, {3}, {7, 300}};
  expectLines(dump(skinFileBytes({kExample})), kExampleLine);
  expectLines(dump(skinFileBytes({kExample, wide, kExample})),
              kExampleLine +
                  "schemegen skindef.bin add 120  0   65535  4    5  6    7  8  9 ( 3 ) ( 7 300 )\n"
                  "schemegen skindef.bin add  1  2    3  4    5  6    7  8  9 ( 10 11 ) ( )\n");
  // Bytes 1A, 0D and 0A are values like any other.
  SkinRecord control = {{26, 0x0A0D, 10, 13, 0, 0, 0, 0, 0}, {26}, {0x1A1A}};
  expectLines(dump(skinFileBytes({control})),
              "schemegen skindef.bin new 26 2573   10 13    0  0    0  0  0 ( 26 ) ( 6682 )\n");
}

TEST_F(Schemedump, EmptyFilesPrintNothing) {
  expectLines(dump({0, 0}), "");
  expectLines(dump({}), "");
}

TEST_F(Schemedump, ListOf256IdsIsPrintedInFull) {
  SkinRecord record = skinRecordOfLists(256, 0);
  std::string line = "schemegen skindef.bin new  0  0    0  0    0  0    0  0  0 (";
  for (int i = 1; i <= 256; ++i) line += " " + std::to_string(i);
  expectLines(dump(skinFileBytes({record})), line + " ) ( )\n");
}

TEST_F(Schemedump, Failures) {
  std::filesystem::create_directory(dir / "folder");
  expectFailure(runTool("schemedump", {dir / "missing.bin"}), "ERR! open your file\n");
  expectFailure(runTool("schemedump", {dir / "folder"}),
                kFolderInputFailsAtRead ? "ERR! read your file\n" : "ERR! open your file\n");
  expectFailure(dump({0x00, 0x01}), "ERR! your file is in invalid format\n");
  expectFailure(dump(skinFileBytes({skinRecordOfLists(0, 257)})),
                "ERR! your file is in invalid format\n");
}

// Root ignores permission bits, so the file is bound read-only for the tool:
// a schemedump that opened its input for update would fail here.
TEST_F(Schemedump, ReadOnlyFileIsListedAndLeftAlone) {
  if (!canBindReadOnly()) SKIP_WITHOUT_MOUNTS("no read-only bind mount can be made here");
  Bytes file = skinFileBytes({kExample});
  writeFile(dir / "skindef.bin", file);
  std::filesystem::permissions(dir / "skindef.bin", std::filesystem::perms(0444));
  expectLines(runToolOverReadOnly(dir / "skindef.bin", "schemedump", {"skindef.bin", "ignored"},
                                  dir.path()),
              kExampleLine);
  EXPECT_EQ(readFile(dir / "skindef.bin"), file);
  EXPECT_EQ(dir.list(), std::vector<std::string>{"skindef.bin"});
}

// The printed lines, run in an empty directory, rebuild the file.
TEST_F(Schemedump, LinesRebuildTheFile) {
  const std::vector<std::string> commands = {
      "new 0 65535 7 7 1 2 3 4 5 ( ) ( )",
      "add 120 0 65535 4 5 6 7 8 9 ( 3 ) ( 7 300 )",
      "add 1 2 3 4 5 6 7 8 9 ( 10 11 12 13 14 15 16 17 18 19 20 21 ) ( 65535 0 1 )",
      "add 26 13 10 0 0 0 0 0 0 ( 26 ) ( )",
  };
  for (const std::string& command : commands) {
    std::vector<std::string> args = splitWords("skindef.bin " + command);
    ASSERT_EQ(runTool("schemegen", args, dir.path()).exitCode, 0) << command;
  }
  Bytes original = readFile(dir / "skindef.bin");

  ToolResult listed = runTool("schemedump", {dir / "skindef.bin"});
  ASSERT_EQ(listed.exitCode, 0);
  TempDir rebuild;
  std::istringstream lines(listed.out);
  size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    std::vector<std::string> words = splitWords(line);
    ASSERT_GT(words.size(), 1u);
    ASSERT_EQ(words[0], "schemegen");
    words.erase(words.begin());
    ToolResult result = runTool("schemegen", words, rebuild.path());
    ASSERT_EQ(result.out, "OK\n") << line << result.err;
  }
  EXPECT_EQ(count, commands.size());
  EXPECT_EQ(readFile(rebuild / "skindef.bin"), original);
}
