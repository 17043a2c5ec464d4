// veskrun: compiles a vesk program with veskc and runs its word main on
// gforth, in the host dialect, after the Forth files that define its extern
// words. The steps and exit statuses are in veskrun.h, the command line in
// run_options.h.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "child_process.h"
#include "run_options.h"
#include "veskrun.h"

namespace {

// A standard stream that is closed gets /dev/null, so that no file veskrun
// or gforth opens takes its number and receives the program's output.
void openClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDWR);
}

}  // namespace

int main(int argc, char** argv) {
  openClosedStandardStreams();
  blockRunSignals();
  ParsedCommandLine parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.run) {
    std::fputs(parsed.out.c_str(), stdout);
    std::fputs(parsed.err.c_str(), stderr);
    if (std::fflush(stdout) != 0) return 1;
    return parsed.status;
  }
  VeskrunResult result = runVeskrun(*parsed.run);
  if (result.endSignal == 0) result.endSignal = takePendingStop();
  if (result.endSignal != 0) endBySignal(result.endSignal);
  return result.status;
}
