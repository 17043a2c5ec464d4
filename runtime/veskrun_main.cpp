// veskrun: compiles a vesk program with veskc and runs its word main on
// gforth, in the host dialect, after the Forth files that define its extern
// words. The steps and exit statuses are in veskrun.h, the command line in
// run_options.h.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "run_options.h"
#include "veskrun.h"

namespace {

// A standard stream that is closed gets /dev/null, so that no file veskrun
// or gforth opens takes its number and receives the program's output.
// Returns true when standard output was closed: everything veskrun would
// print there is lost, a write error as every tool reports it.
bool openClosedStandardStreams() {
  bool outputClosed = false;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      outputClosed = outputClosed || fd == STDOUT_FILENO;
      open("/dev/null", O_RDWR);
    }
  }
  return outputClosed;
}

}  // namespace

int main(int argc, char** argv) {
  bool outputClosed = openClosedStandardStreams();
  blockEndingSignals();
  ParsedCommandLine parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (outputClosed && (parsed.run || !parsed.out.empty())) {
    std::fprintf(stderr, "veskrun: write error on standard output: %s\n", std::strerror(EBADF));
    return 1;
  }
  if (!parsed.run) {
    std::fputs(parsed.out.c_str(), stdout);
    std::fputs(parsed.err.c_str(), stderr);
    if (std::fflush(stdout) != 0) return 1;
    return parsed.status;
  }
  VeskrunResult result = runVeskrun(*parsed.run);
  if (result.endSignal == 0) result.endSignal = takePendingEnd();
  if (result.endSignal != 0) endBySignal(result.endSignal);
  return result.status;
}
