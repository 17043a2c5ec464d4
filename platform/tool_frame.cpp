#include "tool_frame.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "tarnwick_version.h"

namespace {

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
  std::signal(SIGPIPE, SIG_IGN);
  if (argc != 2) return std::nullopt;
  std::string_view argument = argv[1];
  if (argument == "--help") {
    writeTo(stdout, usageForHelp(usageText));
    writeTo(stdout, "\n");
  } else if (argument == "--version") {
    std::string line = std::string(toolName) + " (Tarnwick) " + std::string(kTarnwickVersion) + "\n";
    writeTo(stdout, line);
  } else {
    return std::nullopt;
  }
  return finishStandardOutput(toolName, 0);
}

void waitAfterUsage() {
  if (isatty(STDIN_FILENO)) (void)std::getchar();
}

int finishStandardOutput(std::string_view toolName, int status) {
  errno = 0;
  bool failed = std::fflush(stdout) != 0;
  int reason = errno;
  if (std::ferror(stdout)) failed = true;
  if (!failed) return status;
  if (reason == 0) reason = EIO;
  std::string message = std::string(toolName) + ": write error on standard output: " +
                        std::strerror(reason) + "\n";
  writeTo(stderr, message);
  std::fflush(stderr);
  return 1;
}
