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
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "forth_definitions.h"
#include "name_clash.h"
#include "run_record.h"
#include "scratch_folder.h"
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

// Reads a whole file of at most `limit` bytes; false when it cannot.
bool readFile(const std::string& name, long limit, std::string& text) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  text.clear();
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    if (static_cast<long>(text.size()) > limit) return false;
  }
  return !in.bad();
}

bool isReadableFile(const std::string& name) {
  struct stat info{};
  return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(name.c_str(), R_OK) == 0;
}

bool onSearchPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string list = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t end = list.find(':', start);
    std::string dir = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (dir.empty()) dir = ".";
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) return false;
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

// Runs veskc with the options and `extra` before the program; its standard
// output goes to `output`. Returns a result when veskrun must end.
bool runVeskc(const std::string& veskc, const RunOptions& options, const char* extra,
              const std::string& output, VeskrunResult& result) {
  ChildCommand command;
  command.argv.push_back(veskc);
  if (extra != nullptr) command.argv.push_back(extra);
  for (const std::string& option : options.veskcOptions) command.argv.push_back(option);
  command.argv.push_back(options.program);
  command.stdoutPath = output;
  ChildOutcome outcome = runChild(command, 0);
  if (outcome.stopSignal != 0) {
    result = {128 + outcome.stopSignal, outcome.stopSignal};
    return false;
  }
  if (outcome.spawnError != 0) {
    result = failWith(1, "veskrun: cannot start " + veskc + ": " + std::strerror(outcome.spawnError) + "\n");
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
  if (!onSearchPath("gforth"))
    return failWith(1, "veskrun: gforth not found; install the gforth package\n");

  // gforth reads names that begin with - as options and looks relative
  // names up on its own search path, so it gets absolute names.
  std::vector<std::string> hostFiles;
  std::map<std::string, std::string> hostNames;
  std::vector<std::string> clashes;
  for (const std::string& file : options.hostFiles) {
    std::string text;
    if (!isReadableFile(file) || !readFile(file, kLargestHostFile, text))
      return failWith(1, "veskrun: cannot read the Forth file " + file + "\n");
    std::error_code error;
    std::string absolute = fs::absolute(file, error).string();
    hostFiles.push_back(absolute);
    hostNames.emplace(absolute, file);
    for (std::string& clash : hostNameClashes(file, scanForthDefinitions(text)))
      clashes.push_back(std::move(clash));
  }

  ScratchFolder scratch;
  if (!scratch.make())
    return failWith(1, std::string("veskrun: cannot make a scratch folder: ") + std::strerror(errno) + "\n");
  std::string program = scratch.file("program.fs");
  std::string preprocessed = scratch.file("program.i");
  std::string record = scratch.file("record");

  VeskrunResult result;
  if (!runVeskc(veskc, options, nullptr, program, result)) return result;
  if (!runVeskc(veskc, options, "/E", preprocessed, result)) return result;
  std::string text;
  if (!readFile(preprocessed, 1L << 30, text))
    return failWith(1, "veskrun: cannot read veskc's preprocessed text\n");
  std::vector<VeskDeclaration> words = scanDeclarations(text);
  std::vector<std::string> veskClashes = veskNameClashes(options.program, words);
  clashes.insert(clashes.begin(), veskClashes.begin(), veskClashes.end());
  if (!clashes.empty()) {
    for (const std::string& clash : clashes) say(clash);
    return {1, 0};
  }

  long dataKiB = options.maxDepth * kDataStackBytesPerCall / 1024 + 1024;
  long returnKiB = options.maxDepth * kReturnStackBytesPerCall / 1024 + 256;
  ChildCommand gforth;
  gforth.argv = {"gforth", "-d", std::to_string(dataKiB) + "k", "-r", std::to_string(returnKiB) + "k",
                 "--", host, runner, "-e", "veskrun-start", record,
                 std::to_string(options.maxDepth), options.trace ? "1" : "0", program};
  gforth.argv.insert(gforth.argv.end(), hostFiles.begin(), hostFiles.end());
  gforth.stdinFromNull = true;
  ChildOutcome outcome = runChild(gforth, options.timeoutSeconds);
  if (outcome.stopSignal != 0) return {128 + outcome.stopSignal, outcome.stopSignal};
  if (outcome.spawnError != 0)
    return failWith(1, std::string("veskrun: cannot start gforth: ") + std::strerror(outcome.spawnError) + "\n");
  if (outcome.timedOut)
    return failWith(2, options.program + ": stopped after the time limit of " +
                           formatSeconds(options.timeoutSeconds) + " s\n");

  std::string recordText;
  RunRecord runRecord;
  if (readFile(record, 1L << 20, recordText)) runRecord = parseRunRecord(recordText);
  if (!recordComplete(runRecord)) {
    int status = outcome.waitStatus;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) return {128 + SIGPIPE, SIGPIPE};
    if (WIFSIGNALED(status))
      return failWith(2, "veskrun: gforth ended by " + describeSignal(WTERMSIG(status)) + "\n");
    return failWith(2, "veskrun: gforth ended (exit status " + std::to_string(WEXITSTATUS(status)) +
                           ") before the run was done\n");
  }
  RunVerdict verdict = judgeRun(runRecord, options.program, words, hostNames);
  if (verdict.brokenPipe) return {verdict.status, SIGPIPE};
  say(verdict.message);
  return {verdict.status, 0};
}
