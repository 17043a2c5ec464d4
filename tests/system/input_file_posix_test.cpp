// The read loop on a pipe, which has no size to go by, filled by a child
// process (POSIX: fork and /proc/self/fd).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "input_file.h"
#include "tool_run.h"

namespace {

Bytes pattern(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + i / 251);
  return bytes;
}

// The loop grows its buffer block by block.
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
