// The read loop every input goes through: whole files, pipes and devices, the
// cap (an input of exactly the cap is read, one byte more is refused), and the
// kinds of failure the readers turn into their messages.
#include "input_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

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
      {"/dev/zero", 100, InputRead::TooLarge, 0},
      {"/dev/null", 100, InputRead::Ok, 0},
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

// A pipe has no size to go by: the loop grows its buffer block by block.
TEST(InputFile, ReadsAPipeToItsEndOrItsCap) {
  const size_t size = 300000;  // several blocks and more than a pipe holds
  const Bytes sent = pattern(size);
  for (size_t cap : {size + 1000, size, size - 1}) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t writer = fork();
    if (writer == 0) {
      close(fds[0]);
      for (size_t at = 0; at < sent.size();) {
        ssize_t n = write(fds[1], sent.data() + at, sent.size() - at);
        if (n <= 0) _exit(1);
        at += static_cast<size_t>(n);
      }
      _exit(0);
    }
    close(fds[1]);
    BulkBytes bytes;
    InputRead result = readInputFile("/proc/self/fd/" + std::to_string(fds[0]), cap, bytes);
    close(fds[0]);
    waitpid(writer, nullptr, 0);
    if (cap >= size) {
      EXPECT_EQ(result, InputRead::Ok) << cap;
      EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), sent) << cap;
    } else {
      EXPECT_EQ(result, InputRead::TooLarge) << cap;
      EXPECT_TRUE(bytes.empty());
    }
  }
}

}  // namespace
