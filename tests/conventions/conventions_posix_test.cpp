// The conventions the graphics tools share where they need POSIX, checked on
// the real programs: --help and --version with a pipe on standard input; the
// usage text inside a script (standard input never eaten, an open pipe never
// waited on) and on a terminal; standard output checked at exit (/dev/full);
// inputs read through pipes, FIFOs and /dev/stdin exactly as from a file;
// endless inputs refused quickly with the message of an unreadable file. The
// portable conventions are in conventions_test.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "convention_fixtures.h"
#include "fixtures.h"
#include "tool_run.h"

namespace {

// Where a run's standard input comes from.
enum class Input {
  Null,      // /dev/null
  Bytes,     // a pipe holding `bytes`, closed once they are written
  OpenPipe,  // a pipe with no data whose writing end stays open
  Fifo,      // `bytes` written into the FIFO named `fifo` (stdin is /dev/null)
};

struct ToolRun {
  ToolRun(std::string tool, std::vector<std::string> args, Input input = Input::Null,
          Bytes bytes = {}, std::string fifo = "")
      : tool(std::move(tool)),
        args(std::move(args)),
        input(input),
        bytes(std::move(bytes)),
        fifo(std::move(fifo)) {}
  std::string tool;
  std::vector<std::string> args;
  Input input;
  Bytes bytes;
  std::string fifo;
  std::string stdoutPath;  // empty: captured
};

struct Outcome {
  int exitCode = -1;  // -1: did not end within the time limit
  std::string out;
  std::string err;
  Bytes leftover;  // what a pipe on standard input still held after the run
};

constexpr auto kTimeLimit = std::chrono::seconds(20);

std::string readText(const std::string& path) {
  Bytes b = readFile(path);
  return std::string(b.begin(), b.end());
}

// Writes `bytes` to `fd` (or to the file at `path`, opened for writing) in a
// child process, so a reader may take them at its own pace.
pid_t startFeeder(int fd, const std::string& path, const Bytes& bytes) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  signal(SIGPIPE, SIG_DFL);
  if (!path.empty()) fd = open(path.c_str(), O_WRONLY);
  for (size_t at = 0; fd >= 0 && at < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  _exit(0);
}

Outcome run(const ToolRun& r, const TempDir& dir) {
  const std::string outPath = r.stdoutPath.empty() ? dir / ".stdout" : r.stdoutPath;
  const std::string errPath = dir / ".stderr";
  int in[2] = {-1, -1};
  if (r.input == Input::Bytes || r.input == Input::OpenPipe) {
    EXPECT_EQ(pipe(in), 0);
  }

  std::vector<std::string> command = toolCommand(r.tool, r.args);
  std::vector<char*> argv = execArguments(command);

  pid_t pid = fork();
  if (pid == 0) {
    int stdinFd = in[0] >= 0 ? in[0] : open("/dev/null", O_RDONLY);
    dup2(stdinFd, 0);
    int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(outFd, 1);
    dup2(errFd, 2);
    if (in[1] >= 0) close(in[1]);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  pid_t feeder = -1;
  if (r.input == Input::Bytes) feeder = startFeeder(in[1], "", r.bytes);
  if (r.input == Input::Fifo) feeder = startFeeder(-1, r.fifo, r.bytes);
  // The open pipe keeps its writing end here until the run is over.
  if (r.input == Input::Bytes) close(in[1]);

  Outcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (status != -1)
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (r.input == Input::OpenPipe) close(in[1]);
  if (feeder > 0) {
    if (r.input == Input::Fifo)
      kill(feeder, SIGKILL);  // a FIFO never opened by the tool
    else if (in[0] >= 0) {
      uint8_t buf[4096];
      ssize_t n;
      while ((n = read(in[0], buf, sizeof buf)) > 0)
        outcome.leftover.insert(outcome.leftover.end(), buf, buf + n);
    }
    waitpid(feeder, nullptr, 0);
  }
  if (in[0] >= 0) close(in[0]);
  if (r.stdoutPath.empty()) outcome.out = readText(outPath);
  outcome.err = readText(errPath);
  return outcome;
}

class ToolConventions : public testing::TestWithParam<Tool> {
 protected:
  Fixtures f;
};

std::string usageOf(const std::string& tool, const TempDir& dir) {
  return run({tool, {}}, dir).err;
}

TEST_P(ToolConventions, HelpPrintsTheUsageWithoutTheWaitAndExitsZero) {
  const Tool& t = GetParam();
  std::string usage = usageOf(t.name, f.dir);
  size_t cut = usage.find("Press ENTER");
  ASSERT_NE(cut, std::string::npos) << usage;
  std::string expected = usage.substr(0, cut);
  while (!expected.empty() && expected.back() == '\n') expected.pop_back();
  expected += "\n";

  Outcome help = run({t.name, {"--help"}, Input::Bytes, Bytes{'x', '\n'}}, f.dir);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out, expected);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.leftover, (Bytes{'x', '\n'})) << "--help reads nothing";

  Outcome version = run({t.name, {"--version"}}, f.dir);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(std::regex_match(
      version.out, std::regex(std::string(t.name) + " \\(Tarnwick\\) [0-9]+(\\.[0-9]+)*\n")))
      << version.out;
  EXPECT_EQ(version.err, "");
}

TEST_P(ToolConventions, UsageInsideAScriptEatsNothingAndNeverWaits) {
  const Tool& t = GetParam();
  const Bytes list = {'a', '.', 'b', 'm', 'p', '\n', 'b', '.', 'b', 'm', 'p', '\n'};
  Outcome fed = run({t.name, {}, Input::Bytes, list}, f.dir);
  EXPECT_EQ(fed.exitCode, 1);
  EXPECT_NE(fed.err.find("Press ENTER"), std::string::npos);
  EXPECT_EQ(fed.out, "");
  EXPECT_EQ(fed.leftover, list) << "the next reader of the script's input gets every byte";

  Outcome open = run({t.name, {"one"}, Input::OpenPipe}, f.dir);
  EXPECT_EQ(open.exitCode, 1) << "ended on its own, without data on an open pipe";
}

// On a terminal the usage text still waits for ENTER: the run ends only once
// a line has been typed.
TEST_P(ToolConventions, UsageOnATerminalWaitsForEnter) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
    GTEST_SKIP() << "no pseudo-terminal on this machine";
  const std::string slave = ptsname(master);
  std::vector<std::string> command = toolCommand(GetParam().name, {});
  std::vector<char*> argv = execArguments(command);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int tty = open(slave.c_str(), O_RDWR);
    int null = open("/dev/null", O_WRONLY);
    dup2(tty, 0);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "still waiting for ENTER";
  ASSERT_EQ(write(master, "\n", 1), 1);
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(master);
  EXPECT_EQ(ended, pid) << "ended after ENTER";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

TEST_P(ToolConventions, AFailedWriteToStandardOutputIsReported) {
  if (!fileExists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  const Tool& t = GetParam();
  const std::string message =
      std::string(t.name) + ": write error on standard output: No space left on device\n";

  Outcome good = run({t.name, t.goodArgs}, f.dir);
  ASSERT_EQ(good.exitCode, 0) << good.err;
  EXPECT_EQ(good.out.rfind(t.printed, 0), 0u) << good.out;

  for (const std::vector<std::string>& args :
       {t.goodArgs, std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"}}) {
    ToolRun r{t.name, args};
    r.stdoutPath = "/dev/full";
    Outcome full = run(r, f.dir);
    EXPECT_EQ(full.exitCode, 1) << args[0];
    ASSERT_GE(full.err.size(), message.size()) << args[0];
    EXPECT_EQ(full.err.substr(full.err.size() - message.size()), message) << args[0];
  }
}

INSTANTIATE_TEST_SUITE_P(GraphicsTools, ToolConventions, testing::ValuesIn(tools()),
                         [](const testing::TestParamInfo<Tool>& info) {
                           return std::string(info.param.name);
                         });

// An input given as a file, through a pipe as /dev/stdin, and through a FIFO:
// the same exit status, messages and output file every time.
struct StreamedInput {
  const char* label;
  const char* tool;
  std::vector<std::string> args;  // "@" stands for the input's name
  const char* file;               // the fixture taken as the input
  const char* output;             // the file the run writes, compared too ("" for none)
};

const StreamedInput kStreamedInputs[] = {
    {"tilegen_image", "tilegen", {"out.pic", "@", "pal.pal"}, "img.bmp", "out.pic"},
    {"tilegen_palette", "tilegen", {"out.pic", "img.bmp", "@"}, "pal.pal", "out.pic"},
    {"stencilgen_image",
     "stencilgen",
     {"out.bin", "new", "@", "pal.pal", "1", "2", "3", "4", "5"},
     "img.bmp",
     "out.bin"},
    {"stencilgen_palette",
     "stencilgen",
     {"out.bin", "new", "img.bmp", "@", "1", "2", "3", "4", "5"},
     "pal.pal",
     "out.bin"},
    {"beastpack_definition", "beastpack", {"out.amg", "@"}, "amg.ini", "out.amg"},
    {"beastpack_picture", "beastpack", {"out.amg", "front.ini"}, "front.bmp", "out.amg"},
    {"stencildump_mask_file", "stencildump", {"@", "d"}, "mask.bin", "d00.bmp"},
    {"schemedump_skin_file", "schemedump", {"@"}, "skin.bin", ""},
    {"tiledump_picture_file", "tiledump", {"@", "pal.pal", "out.bmp"}, "pic.bin", "out.bmp"},
    {"tiledump_palette", "tiledump", {"pic.bin", "@", "out.png"}, "pal.pal", "out.png"},
    // The definition file's title names the input, so the bitmaps are compared.
    {"beastdump_monster_file", "beastdump", {"@", "bd"}, "amg.bin", "bd-front.bmp"},
    {"beastdump_palette", "beastdump", {"amg.bin", "bd", "@"}, "pal.pal", "bd-front.bmp"},
    {"palgen_image", "palgen", {"out.pal", "@"}, "img.bmp", "out.pal"},
    {"palgen_palette", "palgen", {"out.pal", "@"}, "pal.pal", "out.pal"},
    {"paldump_palette", "paldump", {"@", "sw.png"}, "pal.pal", "sw.png"},
    {"palmap_image", "palmap", {"@", "pal.pal", "out.bmp"}, "img.bmp", "out.bmp"},
    {"palmap_palette", "palmap", {"img.bmp", "@", "out.png"}, "pal.pal", "out.png"},
};

class StreamedInputs : public testing::TestWithParam<StreamedInput> {
 protected:
  Fixtures f;
};

TEST_P(StreamedInputs, GiveTheSameResultAsTheFile) {
  const StreamedInput& c = GetParam();
  const std::string output = c.output[0] != 0 ? f.dir / c.output : "";
  auto argsFor = [&](const std::string& name) {
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a == "@") a = name;
    // beastpack names its picture inside the definition file.
    writeFile(f.dir / "front.ini", "[ALTMONGRAPH]\ntitle=conventions\nfront=" + name + "\n");
    return args;
  };
  auto outputBytes = [&] {
    Bytes bytes = output.empty() ? Bytes{} : readFile(output);
    if (!output.empty()) std::filesystem::remove(output);
    return bytes;
  };
  const Bytes input = readFile(f.dir / c.file);
  ASSERT_FALSE(input.empty());

  Outcome fromFile = run({c.tool, argsFor(c.file)}, f.dir);
  ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
  const Bytes fileOutput = outputBytes();

  Outcome fromPipe = run({c.tool, argsFor("/dev/stdin"), Input::Bytes, input}, f.dir);
  EXPECT_EQ(fromPipe.exitCode, 0) << fromPipe.err;
  EXPECT_EQ(fromPipe.out, fromFile.out);
  EXPECT_EQ(fromPipe.err, fromFile.err);
  EXPECT_EQ(outputBytes(), fileOutput);

  ASSERT_EQ(mkfifo((f.dir / "fifo").c_str(), 0600), 0);
  ToolRun viaFifo{c.tool, argsFor(f.dir / "fifo"), Input::Fifo, input, f.dir / "fifo"};
  Outcome fromFifo = run(viaFifo, f.dir);
  EXPECT_EQ(fromFifo.exitCode, 0) << fromFifo.err;
  EXPECT_EQ(fromFifo.out, fromFile.out);
  EXPECT_EQ(fromFifo.err, fromFile.err);
  EXPECT_EQ(outputBytes(), fileOutput);
}

INSTANTIATE_TEST_SUITE_P(Inputs, StreamedInputs, testing::ValuesIn(kStreamedInputs),
                         [](const testing::TestParamInfo<StreamedInput>& info) {
                           return std::string(info.param.label);
                         });

// Endless inputs: /dev/zero, and a pipe that runs past the cap.
class CappedStreams : public testing::TestWithParam<CappedInput> {
 protected:
  Fixtures f;
};

TEST_P(CappedStreams, AreRefusedBeyondTheCap) {
  const CappedInput& c = GetParam();
  auto argsFor = [&](const std::string& name) {
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a == "@") a = name;
    writeFile(f.dir / "capped.ini", "[ALTMONGRAPH]\ntitle=capped\nfront=" + name + "\n");
    return args;
  };
  {
    Outcome over = run({c.tool, argsFor("/dev/zero")}, f.dir);
    EXPECT_EQ(over.exitCode, 1);
    EXPECT_EQ(over.out, c.refusedOut);
    EXPECT_EQ(over.err, c.refusedErr);
  }
  // A pipe that runs past the cap; the larger caps are left to /dev/zero
  // above, which costs less time.
  if (c.cap > kSmallCap) return;
  Outcome endless =
      run({c.tool, argsFor("/dev/stdin"), Input::Bytes, Bytes(c.cap + 4096, 0)}, f.dir);
  EXPECT_EQ(endless.exitCode, 1);
  EXPECT_EQ(endless.err, c.refusedErr);
}

INSTANTIATE_TEST_SUITE_P(Inputs, CappedStreams, testing::ValuesIn(kCappedInputs),
                         [](const testing::TestParamInfo<CappedInput>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
