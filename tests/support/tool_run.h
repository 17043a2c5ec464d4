// Helpers for end-to-end tests: run a real tool with empty standard input and
// capture its exit status, standard output and standard error; scratch
// directories; whole-file reads and writes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The path of a built tool (build/bin/NAME).
std::string toolPath(const std::string& name);

// The program that starts the tools where they and the tests are built for
// another processor and run under a user-mode emulator (qemu-aarch64-static
// for arm64, where binfmt_misc may not be set up to start it by itself);
// empty where the tools start directly.
extern const std::string kToolEmulator;

// The words that start `tool` (a name from build/bin) with `args`: the
// tool's path and the arguments, after kToolEmulator where there is one.
// The first word is the program to exec.
std::vector<std::string> toolCommand(const std::string& tool, const std::vector<std::string>& args);

// argv for execv: pointers into `words`, ending with a null pointer. Made
// before fork, so that the child allocates nothing.
std::vector<char*> execArguments(std::vector<std::string>& words);

// For a test that cannot work under the emulator (tracing the tool, signals
// or /proc entries the emulator itself handles): skips it there with `why`.
#define SKIP_UNDER_EMULATOR(why)                                                    \
  do {                                                                              \
    if (!kToolEmulator.empty()) GTEST_SKIP() << "under " << kToolEmulator << ": " << why; \
  } while (false)

// Runs `tool` (a name from build/bin) with `args` in directory `cwd` (empty:
// the current one). Standard input is /dev/null. A `fileSizeLimit` of 0 or
// more caps the size of files the tool may write (as `ulimit -f` does), to
// stand in for a full disk.
ToolResult runTool(const std::string& tool, const std::vector<std::string>& args,
                   const std::string& cwd = "", long fileSizeLimit = -1);

// False where the system has no file-size limit for runTool to set
// (Windows): a test that needs one skips itself.
extern const bool kFileSizeLimitsWork;

// runTool with `prepare` called in the child just before the tool starts (its
// standard streams already in place). When it returns false the tool is not
// started and the child exits with kNotStarted.
constexpr int kNotStarted = 125;
ToolResult runToolPrepared(const std::string& tool, const std::vector<std::string>& args,
                           const std::string& cwd, long fileSizeLimit,
                           const std::function<bool()>& prepare);

// The folder every scratch directory is made in.
constexpr char kScratchRoot[] = "/tmp";

// A fresh directory under kScratchRoot, removed with everything in it when
// the object is destroyed.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Names of the entries in the directory, sorted.
  std::vector<std::string> list() const;

 private:
  std::string path_;
};

using Bytes = std::vector<uint8_t>;

// The elements of a vector with another allocator (the tools' large buffers
// have their own) in a plain vector, for comparing with one.
template <class T, class Allocator>
std::vector<T> plainVector(const std::vector<T, Allocator>& values) {
  return std::vector<T>(values.begin(), values.end());
}
template <class Container>
Bytes bytesOf(const Container& bytes) {
  return Bytes(bytes.begin(), bytes.end());
}

void writeFile(const std::string& path, const Bytes& bytes);
void writeFile(const std::string& path, const std::string& text);
Bytes readFile(const std::string& path);  // empty when missing
bool fileExists(const std::string& path);

// Little-endian appenders for building fixtures.
void putU16(Bytes& out, uint32_t v);
void putU32(Bytes& out, uint32_t v);
