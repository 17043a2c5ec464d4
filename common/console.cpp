/*
 * Writes the tools' console messages: usage and failures go to standard error, followed by a wait
 * or the noted reason. Success writes OK to standard output, followed by the verbose account. Each
 * write is flushed at once.
 */
#include "console.h"

#include <cstdio>
#include <string>

#include "run_files.h"
#include "run_reason.h"
#include "tool_frame.h"
#include "tool_options.h"

int showUsage(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  waitAfterUsage();
  return 1;
}

int fail(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fflush(stderr);
  // The message is written before reportReason adds the noted reason.
  reportReason();
  return 1;
}

void warn(std::string_view file, std::string_view text) {
  const std::string line =
      std::string(runToolName()) + ": " + std::string(file) + ": " + std::string(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

int reportOk() {
  // A file written through standard output is the whole stream.
  if (outputWentThroughStandardOutput()) return 0;
  std::fputs("OK\n", stdout);
  flushStandardOutput();
  reportAccount();
  return 0;
}
