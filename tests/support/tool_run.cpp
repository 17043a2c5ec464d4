/*
 * POSIX side of tool_run.h. runToolPrepared builds the argv before fork, then the child puts
 * /dev/null on standard input and pipes on standard output and error, applies the optional
 * file-size cap, enters `cwd`, calls `prepare` and execs. The parent drains both pipes until each
 * reaches end of file, then reaps the child and maps its status to an exit code. TempDir makes its
 * directory with mkdtemp under kScratchRoot, and before removing it gives back owner permissions a
 * test took away. The file helpers read and write whole files in binary mode.
 */
#include "tool_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "byte_order.h"

#ifndef TARNWICK_BIN_DIR
#error "TARNWICK_BIN_DIR must name build/bin"
#endif

#ifndef TARNWICK_TOOL_EMULATOR
// Empty means the tool's own path is the program to exec.
#define TARNWICK_TOOL_EMULATOR ""
#endif

const bool kFileSizeLimitsWork = true;

const std::string kToolEmulator = TARNWICK_TOOL_EMULATOR;

std::string toolPath(const std::string& name) { return std::string(TARNWICK_BIN_DIR) + "/" + name; }

std::vector<std::string> toolCommand(const std::string& tool, const std::vector<std::string>& args) {
  std::vector<std::string> words;
  // The emulator comes first, so execv starts it with the tool's path as its first argument.
  if (!kToolEmulator.empty()) words.push_back(kToolEmulator);
  words.push_back(toolPath(tool));
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

// The pointers are valid only while `words` lives unchanged, which is why runToolPrepared keeps
// `command` alive across the exec.
std::vector<char*> execArguments(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

ToolResult runTool(const std::string& tool, const std::vector<std::string>& args,
                   const std::string& cwd, long fileSizeLimit) {
  return runToolPrepared(tool, args, cwd, fileSizeLimit, [] { return true; });
}

ToolResult runToolPrepared(const std::string& tool, const std::vector<std::string>& args,
                           const std::string& cwd, long fileSizeLimit,
                           const std::function<bool()>& prepare) {
  std::vector<std::string> command = toolCommand(tool, args);
  std::vector<char*> argv = execArguments(command);

  // Output goes through pipes, which no file-size limit applies to.
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    if (fileSizeLimit >= 0) {
      // Soft and hard limit are both set to the cap; a write past it fails in the tool as a full
      // disk would.
      struct rlimit limit = {static_cast<rlim_t>(fileSizeLimit),
                             static_cast<rlim_t>(fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // A directory that cannot be entered gives 127, the same code as a failed exec.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    // Runs after chdir, so a relative path used by `prepare` is taken from `cwd`.
    if (!prepare()) _exit(kNotStarted);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);

  ToolResult result;
  struct pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  // Counts the pipes still open; polling both keeps one from filling and blocking the tool while
  // the other waits.
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A closed pipe's slot holds -1, which poll ignores.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A tool killed by a signal reports 128 plus its number, as shells do: SIGKILL (9) gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TempDir::TempDir() {
  std::string name = std::string(kScratchRoot) + "/tarnwick-test-XXXXXX";
  // mkdtemp fills in the six X's in place, hence the writable buffer.
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = name;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Restore write permission that a test may have taken away before removing.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // A directory without owner write and execute cannot be emptied; links are skipped so nothing
    // outside the tree is changed.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  // The top directory too, in case the iterator could not even open it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::list() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void writeFile(const std::string& path, const std::string& text) {
  writeFile(path, Bytes(text.begin(), text.end()));
}

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file leaves the stream failed, so the result is empty.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) {
  struct stat st;
  // lstat, so a dangling link still counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

void putU16(Bytes& out, uint32_t v) { appendLe16(out, v); }

void putU32(Bytes& out, uint32_t v) { appendLe32(out, v); }
