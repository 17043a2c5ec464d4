// Runs that meet other runs or signals: a run waits while another holds the
// output's lock and then writes; SIGINT, SIGTERM, SIGHUP (also to a run
// stopped meanwhile) and every other signal whose default ends the process
// end a waiting run with the file unchanged and no
// temporary left; 50 runs adding to one file side by side keep every record;
// stencildump never writes a bitmap over the mask file it reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

#include "fault_sandbox.h"
#include "file_tree.h"
#include "tool_run.h"
#include "writing_tools.h"

namespace {

constexpr double kSettleSeconds = 20;
constexpr int kConcurrentRuns = 50;
// A run that waits must still be waiting this long after it went to sleep.
constexpr auto kStillWaiting = std::chrono::milliseconds(150);

// Waits until `ready` holds; false after kSettleSeconds.
bool waitFor(const std::function<bool()>& ready) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(kSettleSeconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string toString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

bool stillRunning(int pid) {
  int status;
  return waitpid(pid, &status, WNOHANG) == 0;
}

const WritingTool& toolLabelled(const std::string& label) {
  static const std::vector<WritingTool> tools = writingTools();
  for (const WritingTool& tool : tools)
    if (tool.label == label) return tool;
  throw std::runtime_error("no tool " + label);
}

// How a waiting run is ended: one signal, or a stop first and the signal
// while it is stopped (then it is let go on).
struct Ending {
  const char* name;
  int signal;
  bool stopFirst;
};
// Every signal from outside whose default action ends the process ends the
// run the same way (SIGQUIT without its core file: see NoCoreFiles).
const std::vector<Ending> kEndings = {
    {"SIGINT", SIGINT, false},
    {"SIGTERM", SIGTERM, false},
    {"SIGHUP", SIGHUP, false},
    {"SIGTERM_while_stopped", SIGTERM, true},
    {"SIGQUIT", SIGQUIT, false},
    {"SIGUSR1", SIGUSR1, false},
    {"SIGUSR2", SIGUSR2, false},
    {"SIGALRM", SIGALRM, false},
    {"SIGVTALRM", SIGVTALRM, false},
    {"SIGRTMIN", SIGRTMIN, false},
};

// The tools started by these tests write no core file (SIGQUIT's default
// would leave one in the working directory).
struct NoCoreFiles {
  NoCoreFiles() {
    struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
  }
};
const NoCoreFiles kNoCoreFiles;

void endRun(int pid, const Ending& ending) {
  if (ending.stopFirst) {
    kill(pid, SIGSTOP);
    waitFor([&] {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      std::getline(stat, line);
      size_t close = line.rfind(')');
      return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
    });
  }
  kill(pid, ending.signal);
  if (ending.stopFirst) kill(pid, SIGCONT);
}

class ToolRaces : public testing::TestWithParam<WritingTool> {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(inputs().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(outputs().c_str(), 0755), 0);
    tool().prepare(inputs());
  }
  const WritingTool& tool() const { return GetParam(); }
  std::string inputs() const { return dir / "in"; }
  std::string outputs() const { return dir / "out"; }
  std::string written(const std::string& output) const { return output + tool().writtenSuffix; }

  int launch(const std::string& output) {
    Launch how;
    how.cwd = inputs();
    how.out = logs / "out";
    how.err = logs / "err";
    return launchTool(tool().tool, tool().arguments(inputs(), output), how);
  }

  // Holds the lock on `path` as another run would.
  int holdLock(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    EXPECT_EQ(flock(fd, LOCK_EX), 0);
    return fd;
  }

  bool waitsOn(int pid, const std::string& path) {
    return waitFor([&] { return holdsOpen(pid, path) && isAsleep(pid); });
  }

  TempDir dir;
  TempDir logs;
};

// A run waits for the lock another run holds, and writes once it is free.
TEST_P(ToolRaces, WaitsForTheLockThenWrites) {
  std::string output = outputs() + "/locked";
  writeFile(written(output), tool().existing);
  int lock = holdLock(written(output));
  int pid = launch(output);
  ASSERT_TRUE(waitsOn(pid, written(output)));
  std::this_thread::sleep_for(kStillWaiting);
  EXPECT_TRUE(stillRunning(pid));
  EXPECT_EQ(readFile(written(output)), tool().existing);
  close(lock);
  EXPECT_EQ(waitTool(pid), 0) << toString(readFile(logs / "err"));
  EXPECT_NE(readFile(written(output)), tool().existing);
  EXPECT_EQ(temporariesUnder(dir.path()), std::vector<std::string>{});
}

// A stop signal ends a waiting run as it would end any run, with nothing
// changed and no temporary behind.
TEST_P(ToolRaces, StopSignalsWhileWaitingForTheLock) {
  std::string output = outputs() + "/locked";
  writeFile(written(output), tool().existing);
  int lock = holdLock(written(output));
  for (const Ending& ending : kEndings) {
    SCOPED_TRACE(ending.name);
    Tree before = snapshot(dir.path());
    int pid = launch(output);
    ASSERT_TRUE(waitsOn(pid, written(output)));
    endRun(pid, ending);
    EXPECT_EQ(waitTool(pid), 128 + ending.signal);
    EXPECT_EQ(changes(before, snapshot(dir.path())), std::vector<std::string>{});
  }
  close(lock);
}

INSTANTIATE_TEST_SUITE_P(EveryWritingTool, ToolRaces, testing::ValuesIn(writingTools()),
                         [](const testing::TestParamInfo<WritingTool>& info) {
                           return info.param.label;
                         });

// beastpack prepares its output before it reads any picture; a run stopped
// while it waits for a picture (a FIFO nobody writes) removes its temporary.
TEST(ToolRacesBeastpack, StopSignalsRemoveTheTemporary) {
  const WritingTool& tool = toolLabelled("beastpack");
  TempDir dir, logs;
  const std::string inputs = dir / "in", outputs = dir / "out";
  ASSERT_EQ(mkdir(inputs.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(outputs.c_str(), 0755), 0);
  tool.prepare(inputs);
  ASSERT_EQ(unlink((inputs + "/front.bmp").c_str()), 0);
  ASSERT_EQ(mkfifo((inputs + "/front.bmp").c_str(), 0644), 0);
  const std::string output = outputs + "/amg.bin";
  writeFile(output, tool.existing);

  for (const Ending& ending : kEndings) {
    SCOPED_TRACE(ending.name);
    Tree before = snapshot(outputs);
    Launch how;
    how.cwd = inputs;
    int pid = launchTool(tool.tool, tool.arguments(inputs, output), how);
    ASSERT_TRUE(waitFor([&] { return !temporariesUnder(outputs).empty() && isAsleep(pid); }));
    endRun(pid, ending);
    EXPECT_EQ(waitTool(pid), 128 + ending.signal);
    EXPECT_EQ(changes(before, snapshot(outputs)), std::vector<std::string>{});
  }
}

// Many runs add to one file at once: each prints OK and no record is lost.
TEST(ToolRacesConcurrent, FiftyRunsAddingToOneFileKeepEveryRecord) {
  struct Case {
    const char* label;
    size_t countBytes;  // the record count opens the file, little-endian
  };
  // The mask generators share one add path, so stencilgen stands for all three.
  for (const Case& c : {Case{"schemegen_add", 2}, Case{"stencilgen_add", 4}}) {
    SCOPED_TRACE(c.label);
    const WritingTool& tool = toolLabelled(c.label);
    TempDir dir, logs;
    tool.prepare(dir.path());
    const std::string output = dir / "shared";
    writeFile(output, tool.existing);

    std::vector<int> pids;
    for (int i = 0; i < kConcurrentRuns; ++i) {
      Launch how;
      how.cwd = dir.path();
      how.out = logs / ("out" + std::to_string(i));
      how.err = logs / ("err" + std::to_string(i));
      pids.push_back(launchTool(tool.tool, tool.arguments(dir.path(), output), how));
    }
    for (int i = 0; i < kConcurrentRuns; ++i) {
      EXPECT_EQ(waitTool(pids[i]), 0) << toString(readFile(logs / ("err" + std::to_string(i))));
      EXPECT_EQ(toString(readFile(logs / ("out" + std::to_string(i)))), "OK\n");
    }
    Bytes file = readFile(output);
    ASSERT_GE(file.size(), c.countBytes);
    uint32_t count = 0;
    for (size_t i = 0; i < c.countBytes; ++i) count |= uint32_t{file[i]} << (8 * i);
    EXPECT_EQ(count, 1u + kConcurrentRuns);
    EXPECT_EQ(temporariesUnder(dir.path()), std::vector<std::string>{});
  }
}

// stencildump refuses a bitmap that would land on its own mask file, by
// name, hard link or symbolic link, and leaves the mask file as it was.
TEST(StencildumpInput, NeverOverwritesTheMaskFile) {
  const WritingTool& tool = toolLabelled("stencildump");
  struct Case {
    const char* name;
    std::function<std::string(const std::string& dir)> arrange;  // returns the mask file
  };
  const Case cases[] = {
      {"bitmap name is the mask file", [](const std::string& d) { return d + "/k00.bmp"; }},
      {"bitmap name is a hard link to it",
       [](const std::string& d) {
         EXPECT_EQ(link((d + "/mask.bin").c_str(), (d + "/k00.bmp").c_str()), 0);
         return d + "/mask.bin";
       }},
      {"bitmap name is a symbolic link to it",
       [](const std::string& d) {
         EXPECT_EQ(symlink("mask.bin", (d + "/k00.bmp").c_str()), 0);
         return d + "/mask.bin";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    tool.prepare(dir.path());
    std::string mask = c.arrange(dir.path());
    if (!fileExists(mask)) {
      ASSERT_EQ(rename((dir / "mask.bin").c_str(), mask.c_str()), 0);
    }
    Tree before = snapshot(dir.path());
    ToolResult result = runTool("stencildump", {mask, dir / "k"}, dir.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "ERR! generate mask image file\n");
    EXPECT_EQ(changes(before, snapshot(dir.path())), std::vector<std::string>{});
  }
}

}  // namespace
