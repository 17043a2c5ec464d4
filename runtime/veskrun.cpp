// The steps of one veskrun run; see veskrun.h.
#include "veskrun.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "anonymous_file.h"
#include "child_process.h"
#include "host_paths.h"
#include "name_clash.h"
#include "run_record.h"
#include "vesk_declarations.h"

namespace fs = std::filesystem;

namespace {

void say(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

VeskrunResult failWith(int status, const std::string& text) {
  say(text);
  return {status, 0};
}

bool isReadableFile(const std::string& name) {
  struct stat info{};
  return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(name.c_str(), R_OK) == 0;
}

// The full name of `program` on the search path, empty when it is not there.
std::string onSearchPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string list = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t end = list.find(':', start);
    std::string dir = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + program;
    if (isReadableFile(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) return std::string();
    start = end + 1;
  }
}

// veskrun's own directory, links followed: veskc lies beside it, host.fs
// and runner.fs in ../share/tarnwick/, in the build tree and when installed.
std::string ownDirectory() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return ".";
  return self.parent_path().string();
}

std::string describeSignal(int signal) {
  const char* name = strsignal(signal);
  return "signal " + std::to_string(signal) + (name != nullptr ? std::string(" (") + name + ")" : "");
}

std::string formatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

// Signals that a terminal sends its foreground (which a child is while it
// runs there: job_control.h) or that a child's group may get from outside:
// a child that ended by one ends veskrun the same way. gforth ends by
// SIGHUP, SIGQUIT or SIGTERM through a handler of its own that exits with
// 128 + the signal's number.
int passedOnSignal(int waitStatus) {
  int signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus)
               : WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) > 128 ? WEXITSTATUS(waitStatus) - 128
                                                                       : 0;
  return signal == SIGINT || signal == SIGQUIT || signal == SIGHUP || signal == SIGTERM ? signal : 0;
}

// The one line for a child that could not be started.
VeskrunResult cannotStart(const std::string& name, const std::string& program, int error) {
  return failWith(1, "veskrun: cannot start " + name + " (" + program + "): " + std::strerror(error) + "\n");
}

// Runs veskc with the options and `extra` before the program; its standard
// output goes to `output`. False, with the result veskrun ends with, when
// veskc did not succeed.
bool runVeskc(const std::string& veskc, const RunOptions& options, const char* extra,
              const AnonymousFile& output, VeskrunResult& result) {
  ChildCommand command;
  command.program = veskc;
  command.argv.push_back(veskc);
  if (extra != nullptr) command.argv.push_back(extra);
  for (const std::string& option : options.veskcOptions) command.argv.push_back(option);
  command.argv.push_back(options.program);
  command.stdoutFd = output.fd();
  ChildOutcome outcome = runChild(command, 0);
  if (outcome.endSignal != 0) {
    result = {128 + outcome.endSignal, outcome.endSignal};
    return false;
  }
  if (outcome.startError != 0) {
    result = cannotStart("veskc", veskc, outcome.startError);
    return false;
  }
  if (int signal = passedOnSignal(outcome.waitStatus)) {
    result = {128 + signal, signal};
    return false;
  }
  if (WIFSIGNALED(outcome.waitStatus)) {
    result = failWith(1, "veskrun: veskc ended by " + describeSignal(WTERMSIG(outcome.waitStatus)) + "\n");
    return false;
  }
  if (WEXITSTATUS(outcome.waitStatus) != 0) {
    result = {WEXITSTATUS(outcome.waitStatus), 0};
    return false;
  }
  return true;
}

}  // namespace

VeskrunResult runVeskrun(const RunOptions& options) {
  std::string here = ownDirectory();
  std::string veskc = here + "/veskc";
  std::string share = here + "/../share/tarnwick";
  std::string host = share + "/host.fs";
  std::string runner = share + "/runner.fs";
  if (access(veskc.c_str(), X_OK) != 0)
    return failWith(1, "veskrun: veskc not found beside veskrun (" + veskc + ")\n");
  if (!isReadableFile(host) || !isReadableFile(runner))
    return failWith(1, "veskrun: the host dialect is missing (" + share + ")\n");
  std::string gforthProgram = onSearchPath("gforth");
  if (gforthProgram.empty()) return failWith(1, "veskrun: gforth not found; install the gforth package\n");

  // gforth reads names that begin with - as options, looks relative names
  // up on its own search path and fails on names over 255 bytes: it gets
  // absolute names, or names through a folder's descriptor.
  HostPaths hostPaths;
  for (const std::string& file : options.hostFiles)
    if (!isReadableFile(file) || !hostPaths.add(file))
      return failWith(1, "veskrun: cannot read the Forth file " + file + "\n");

  AnonymousFile program, preprocessed, record;
  if (!program.make("program.fs") || !preprocessed.make("program.i") || !record.make("record"))
    return failWith(1, std::string("veskrun: cannot make a file in memory: ") + std::strerror(errno) + "\n");

  VeskrunResult result;
  if (!runVeskc(veskc, options, nullptr, program, result)) return result;
  if (!runVeskc(veskc, options, "/E", preprocessed, result)) return result;
  std::string text;
  if (!preprocessed.read(kLargestPreprocessed, text))
    return failWith(1, "veskrun: cannot read veskc's preprocessed text\n");
  std::vector<VeskDeclaration> words = scanDeclarations(text);
  std::vector<std::string> clashes = veskNameClashes(options.program, words);
  if (!clashes.empty()) {
    for (const std::string& clash : clashes) say(clash);
    return {1, 0};
  }

  long dataKiB = options.maxDepth * kDataStackBytesPerCall / 1024 + 1024;
  long returnKiB = options.maxDepth * kReturnStackBytesPerCall / 1024 + 256;
  ChildCommand gforth;
  gforth.program = gforthProgram;
  gforth.argv = {"gforth", "-d", std::to_string(dataKiB) + "k", "-r", std::to_string(returnKiB) + "k",
                 "--", host, runner, "-e", "veskrun-start", record.path(),
                 std::to_string(options.maxDepth), options.trace ? "1" : "0", refusedHostNames(),
                 program.path()};
  gforth.argv.insert(gforth.argv.end(), hostPaths.names().begin(), hostPaths.names().end());
  gforth.stdinFromNull = true;
  gforth.passedFds = {program.fd(), record.fd()};
  gforth.passedFds.insert(gforth.passedFds.end(), hostPaths.fds().begin(), hostPaths.fds().end());
  // runner.fs ends a run on SIGUSR1 through its CATCH, and gforth's exit
  // then writes out the output it holds.
  gforth.politeStop = SIGUSR1;
  ChildOutcome outcome = runChild(gforth, options.timeoutSeconds);
  if (outcome.endSignal != 0) return {128 + outcome.endSignal, outcome.endSignal};
  if (outcome.startError != 0) return cannotStart("gforth", gforthProgram, outcome.startError);
  if (outcome.timedOut)
    return failWith(2, options.program + ": stopped after the time limit of " +
                           formatSeconds(options.timeoutSeconds) + " s\n");
  if (outcome.stoppedBy != 0)
    return failWith(2, "veskrun: gforth stopped on " + describeSignal(outcome.stoppedBy) +
                           ", as a program does that uses the terminal from the background; it was ended\n");

  std::string recordText;
  RunRecord runRecord;
  if (record.read(kLargestRecord, recordText)) runRecord = parseRunRecord(recordText);
  if (!recordComplete(runRecord)) {
    int status = outcome.waitStatus;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) return {128 + SIGPIPE, SIGPIPE};
    if (int signal = passedOnSignal(status)) return {128 + signal, signal};
    if (WIFSIGNALED(status))
      return failWith(2, "veskrun: gforth ended by " + describeSignal(WTERMSIG(status)) + "\n");
    return failWith(2, "veskrun: gforth ended (exit status " + std::to_string(WEXITSTATUS(status)) +
                           ") before the run was done\n");
  }
  RunVerdict verdict = judgeRun(runRecord, options.program, words, hostPaths.shown());
  if (verdict.endSignal != 0) return {verdict.status, verdict.endSignal};
  say(verdict.message);
  return {verdict.status, 0};
}
