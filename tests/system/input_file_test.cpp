// The read loop every input goes through: whole files and devices, the cap
// (an input of exactly the cap is read, one byte more is refused), and the
// kinds of failure the readers turn into their messages. Pipes are in
// input_file_posix_test.cpp.
#include "input_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "system_features.h"
#include "tool_run.h"

namespace {

Bytes pattern(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + i / 251);
  return bytes;
}

TEST(InputFile, ReadsFilesWholeUpToTheCap) {
  TempDir dir;
  writeFile(dir / "empty", Bytes{});
  writeFile(dir / "hundred", pattern(100));
  struct {
    std::string path;
    size_t cap;
    InputRead expected;
    size_t size;
  } cases[] = {
      {dir / "missing", 100, InputRead::Missing, 0},
      {dir / "no/such/dir", 100, InputRead::Missing, 0},
      {dir.path(), 100, InputRead::Unreadable, 0},
      {dir / "empty", 100, InputRead::Ok, 0},
      {dir / "hundred", 100, InputRead::Ok, 100},
      {dir / "hundred", 99, InputRead::TooLarge, 0},
  };
  for (const auto& c : cases) {
    BulkBytes bytes{1, 2, 3};
    EXPECT_EQ(readInputFile(c.path, c.cap, bytes), c.expected) << c.path << " cap " << c.cap;
    EXPECT_EQ(bytes.size(), c.size) << c.path;
  }
  BulkBytes bytes;
  ASSERT_EQ(readInputFile(dir / "hundred", 100, bytes), InputRead::Ok);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), pattern(100));
}

TEST(InputFile, ReadsDevicesUpToTheCap) {
  SKIP_UNLESS_SYSTEM_CAN(std::filesystem::exists("/dev/zero"), "POSIX: /dev/zero and /dev/null");
  struct {
    std::string path;
    InputRead expected;
  } cases[] = {{"/dev/zero", InputRead::TooLarge}, {"/dev/null", InputRead::Ok}};
  for (const auto& c : cases) {
    BulkBytes bytes{1, 2, 3};
    EXPECT_EQ(readInputFile(c.path, 100, bytes), c.expected) << c.path;
    EXPECT_EQ(bytes.size(), 0u) << c.path;
  }
}

}  // namespace
