#include "tool_frame.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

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

}  // namespace

std::string_view tarnwickVersion() { return kTarnwickVersion; }

std::string_view usageForHelp(std::string_view usageText) {
  std::string_view text = usageText.substr(0, usageText.find("Press ENTER"));
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

std::optional<int> startTool(int argc, char** argv, std::string_view toolName,
                             std::string_view usageText) {
  prepareStandardStreams();
  if (!standardOutputIsTerminal()) std::setvbuf(stdout, nullptr, _IOFBF, kStandardOutputBuffer);
  if (argc != 2) return std::nullopt;
  std::string_view argument = argv[1];
  if (argument == "--help") {
    writeTo(stdout, usageForHelp(usageText));
    writeTo(stdout, "\n");
  } else if (argument == "--version") {
    std::string line =
        std::string(toolName) + " (Tarnwick) " + std::string(kTarnwickVersion) + "\n";
    writeTo(stdout, line);
  } else {
    return std::nullopt;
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
