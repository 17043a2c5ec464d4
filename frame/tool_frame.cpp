#include "tool_frame.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "lock_wait.h"
#include "out_of_memory.h"
#include "standard_streams.h"
#include "tarnwick_version.h"

namespace {

// Standard output to anything but a terminal is gathered in one buffer of
// this size, so that a tool's whole output normally reaches the system in the
// checked flushes below, where the reason of a failure is still known.
constexpr size_t kStandardOutputBuffer = size_t{1} << 20;

// The reason of the first failed flush of standard output; 0 while none failed.
int gFirstFailure = 0;

void writeTo(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// What a run says once it has waited 2 s for another process's lock on an
// output (lock_wait.h).
void sayLockWait(const std::string& path) {
  writeTo(stderr, std::string(runToolName()) + ": waiting for " + path +
                      ": another process holds its lock\n");
  std::fflush(stderr);
}

}  // namespace

std::string_view tarnwickVersion() { return kTarnwickVersion; }

std::string_view usageForHelp(std::string_view usageText) {
  std::string_view text = usageText.substr(0, usageText.find("Press ENTER"));
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

std::optional<int> startTool(int& argc, char**& argv, std::string_view toolName,
                             std::string_view usageText, std::span<const ToolOption> toolOptions,
                             OptionSyntax syntax) {
  prepareStandardStreams();
  installOutOfMemoryHandler(toolName);
  setLockWaitNotice(sayLockWait);
  if (!standardOutputIsTerminal()) std::setvbuf(stdout, nullptr, _IOFBF, kStandardOutputBuffer);
  ParsedOptions options = parseToolOptions(argc, argv, toolOptions, syntax);
  OptionOutcome outcome = options.outcome;
  setRunOptions(toolName, std::move(options));
  argc = runArgumentCount();
  argv = runArguments();
  switch (outcome) {
    case OptionOutcome::Run:
      return std::nullopt;
    case OptionOutcome::Help:
      writeTo(stdout, usageForHelp(usageText));
      writeTo(stdout, "\n");
      break;
    case OptionOutcome::Version:
      writeTo(stdout,
              std::string(toolName) + " (Tarnwick) " + std::string(kTarnwickVersion) + "\n");
      break;
    case OptionOutcome::Unknown:
      writeTo(stderr, usageText);
      std::fflush(stderr);
      waitAfterUsage();
      return finishStandardOutput(toolName, 1);
  }
  return finishStandardOutput(toolName, 0);
}

void waitAfterUsage() {
  if (standardInputIsConsole()) (void)std::getchar();
}

bool flushStandardOutput() {
  errno = 0;
  bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
  if (failed && gFirstFailure == 0) gFirstFailure = errno != 0 ? errno : EIO;
  return !failed;
}

int finishStandardOutput(std::string_view toolName, int status) {
  if (flushStandardOutput() && gFirstFailure == 0) return status;
  // A write that failed inside the library's own flush left no reason behind.
  int reason = gFirstFailure != 0 ? gFirstFailure : EIO;
  std::string message =
      std::string(toolName) + ": write error on standard output: " + std::strerror(reason) + "\n";
  writeTo(stderr, message);
  std::fflush(stderr);
  return 1;
}
