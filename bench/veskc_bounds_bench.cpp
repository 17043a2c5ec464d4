// Runs veskc on sources built to make it work as hard as it can within the
// 60000-character source limit. For the preprocessor and the lexer: bodies
// that double at every #define, arguments used many times at every level, /D
// texts that lead back to their own macro, nesting of arguments and of
// parentheses in #if, the longest chain through the macro table, a table
// rebuilt on every line, long runs of continued lines and comments. For the
// parser, the optimizer, the XML dump and the Forth generator: the program
// shapes of veskc_program_shapes.h (deepest nesting, longest expressions,
// most tokens, most code bits, a macro blow-up through the whole compiler),
// each at the largest size the compiler still accepts, found by bisection,
// and compiled to Forth, to XML and without the optimizer. Each run is timed
// (wall clock, worst of three) and its peak resident memory read from the
// kernel; the program exits with 1 if any run takes a second or more or
// 256 MiB or more.
//
//   veskc_bounds_bench [--quick] [path/to/veskc]
//
// --quick, for the test run: each case runs once, its time is the processor
// time it used (user and system), which other work on a busy machine does not
// inflate the way it does the wall clock, and the first run over a bound ends
// the benchmark. Either way a run that passes a bound by far is stopped (5 s
// of processor time, 30 s of wall clock, and 2 GiB of address space where no
// sanitizer needs more), so a compiler whose expansion turned exponential
// again fails the benchmark instead of hanging it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "veskc_program_shapes.h"

namespace {

constexpr double kMaxSeconds = 1.0;
constexpr long kMaxKiB = 256 * 1024;
constexpr size_t kMaxSource = 60000;
constexpr int kRuns = 3;
// A run is stopped when it passes these.
constexpr rlim_t kStopSeconds = 5;
constexpr double kStopWallSeconds = 30;
constexpr rlim_t kStopAddressSpace = rlim_t{2} << 30;
// The program shapes are searched up to this size.
constexpr int kMaxShapeSize = 4096;

struct BenchCase {
  std::string name;
  std::string source;
  std::vector<std::string> options;
};

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Appends `line` while the source stays within the limit.
void fill(std::string& source, const std::string& line) {
  while (source.size() + line.size() <= kMaxSource) source += line;
}

std::vector<BenchCase> benchCases() {
  std::vector<BenchCase> cases;

  std::string doubling = "#define A0 x\n";
  for (int i = 1; doubling.size() < kMaxSource - 40; ++i)
    doubling += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" +
                std::to_string(i - 1) + "\n";
  cases.push_back({"bodies doubling at every #define", doubling, {"/E"}});

  cases.push_back(
      {"argument used 8 times, nested 30 deep",
       "#define F(a) a a a a a a a a\n" + repeat("F(", 30) + "1" + repeat(")", 30) + "\n",
       {"/E"}});

  size_t levels = (kMaxSource - 20) / 3;
  cases.push_back({"macro arguments nested 20000 deep",
                   "#define F(a) a\n" + repeat("F(", levels) + repeat(")", levels) + "\n",
                   {"/E"}});

  cases.push_back({"/D text naming its own macro", "A\n", {"/DA=A"}});
  cases.push_back({"/D text naming its own macro twice", "A\n", {"/DA=A A"}});
  cases.push_back({"/D texts leading back to each other", "A\n", {"/DA=B", "/DB=A"}});
  std::vector<std::string> defs{"/DD0=x"};
  for (int i = 1; i < 40; ++i)
    defs.push_back("/DD" + std::to_string(i) + "=D" + std::to_string(i - 1) + " D" +
                   std::to_string(i - 1));
  cases.push_back({"/D texts doubling on use", "D39\n", defs});

  cases.push_back(
      {"#if with 59000 open parentheses", "#if " + repeat("(", kMaxSource - 10) + "\n", {"/E"}});
  std::string longIf = "#if 1";
  const std::string term = " * 1 + (1 - 1)";
  while (longIf.size() + term.size() + 8 <= kMaxSource) longIf += term;
  cases.push_back({"#if with one long expression", longIf + "\n#endif\n", {"/E"}});

  std::string table;
  for (int i = 0; i < 199; ++i)
    table += "#define M" + std::to_string(i) + " " + repeat("x ", 40) + "\n";
  fill(table, repeat("M198 ", 20) + "\n");
  cases.push_back({"199 macros of 80 characters, last one used everywhere", table, {"/E"}});

  std::string chain;
  for (int i = 0; i < 198; ++i)
    chain += "#define C" + std::to_string(i) + " C" + std::to_string(i + 1) + "\n";
  chain += "#define C198 end\n";
  fill(chain, repeat("C0 ", 20) + "\n");
  cases.push_back({"chain through the whole table, used everywhere", chain, {"/E"}});

  std::string churn;
  for (int i = 0; i < 198; ++i) churn += "#define K" + std::to_string(i) + " 1\n";
  fill(churn, "#define Z 2\n#undef K0\n#define K0 3\n#undef Z\n");
  cases.push_back({"table rebuilt by #undef on every other line", churn, {"/E"}});

  std::string lookahead = "#define F(a) a\n";
  fill(lookahead, "F /* F */ F // F\n");
  cases.push_back({"function macros not followed by (", lookahead, {"/E"}});

  cases.push_back(
      {"one logical line of 30000 continuations", repeat("x\\\n", kMaxSource / 3), {"/E"}});
  cases.push_back({"unclosed comments on every line", repeat("/* a\n", kMaxSource / 5), {"/E"}});

  std::string words;
  fill(words, "abc def ghi jkl\n");
  cases.push_back({"plain text of names, lexed to the token limit", words, {}});
  cases.push_back({"plain text of names, preprocessed", words, {"/E"}});
  return cases;
}

struct Measure {
  int exitCode = -1;
  double seconds = 0;     // wall clock
  double cpuSeconds = 0;  // user and system
  long maxKiB = 0;
};

bool gQuick = false;

double toSeconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

// Applies the limits past which a run is stopped (in the child, before exec).
void limitRun() {
  struct rlimit cpu = {kStopSeconds, kStopSeconds + 1};
  setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer reserves terabytes of address space for itself.
  struct rlimit space = {kStopAddressSpace, kStopAddressSpace};
  setrlimit(RLIMIT_AS, &space);
#endif
}

Measure runOnce(const std::string& veskc, const std::string& dir, const BenchCase& c) {
  std::vector<std::string> args{veskc};
  args.insert(args.end(), c.options.begin(), c.options.end());
  args.push_back(dir + "/bench.vesk");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    limitRun();
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  // Waits in steps of a millisecond, so that a run past the wall-clock stop
  // can be killed.
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
        kStopWallSeconds)
      kill(pid, SIGKILL);
    usleep(1000);
  }
  Measure m;
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  m.cpuSeconds = toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
  m.maxKiB = usage.ru_maxrss;
  return m;
}

void writeSource(const std::string& dir, const std::string& source) {
  std::ofstream(dir + "/bench.vesk", std::ios::binary) << source;
}

// Runs one case kRuns times, prints its worst time and memory, and tells
// whether they stay within the bounds.
bool measure(const std::string& veskc, const std::string& dir, const BenchCase& c) {
  writeSource(dir, c.source);
  Measure worst;
  for (int i = 0; i < (gQuick ? 1 : kRuns); ++i) {
    Measure m = runOnce(veskc, dir, c);
    worst.exitCode = m.exitCode;
    worst.seconds = std::max(worst.seconds, gQuick ? m.cpuSeconds : m.seconds);
    worst.maxKiB = std::max(worst.maxKiB, m.maxKiB);
  }
  bool within = worst.seconds < kMaxSeconds && worst.maxKiB < kMaxKiB && worst.exitCode <= 1;
  std::printf("%-56s %6zu %5d %9.3f %9.1f%s\n", c.name.c_str(), c.source.size(), worst.exitCode,
              worst.seconds, worst.maxKiB / 1024.0, within ? "" : "  OVER");
  return within;
}

// The largest size at which `shape` is a source within the limit that
// compiles (exit status 0); 0 when none does.
int largestAccepted(const std::string& veskc, const std::string& dir, const ProgramShape& shape) {
  int accepted = 0, refused = kMaxShapeSize + 1;
  while (refused - accepted > 1) {
    int n = accepted + (refused - accepted) / 2;
    std::string source = shape.source(n);
    bool compiles = false;
    if (source.size() <= kMaxSource) {
      writeSource(dir, source);
      compiles = runOnce(veskc, dir, {shape.name, source, {}}).exitCode == 0;
    }
    (compiles ? accepted : refused) = n;
  }
  return accepted;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  if (arg < argc && std::string(argv[arg]) == "--quick") {
    gQuick = true;
    ++arg;
  }
  std::string veskc = arg < argc ? argv[arg] : VESKC_PATH;
  char dirName[] = "/tmp/veskc-bench-XXXXXX";
  if (mkdtemp(dirName) == nullptr) return 1;
  std::string dir = dirName;

  bool allWithin = true;
  std::printf("%-56s %6s %5s %9s %9s\n", "case", "chars", "exit", gQuick ? "cpu s" : "seconds",
              "MiB");
  for (const BenchCase& c : benchCases()) {
    if (gQuick && !allWithin) break;
    allWithin = measure(veskc, dir, c) && allWithin;
  }
  for (const ProgramShape& shape : programShapes()) {
    if (gQuick && !allWithin) break;
    int n = largestAccepted(veskc, dir, shape);
    const std::string source = shape.source(n);
    const std::string name = shape.name + ", n=" + std::to_string(n);
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"/XML"},
          std::vector<std::string>{"/Od"}}) {
      std::string label = options.empty() ? " (Forth)" : " (" + options[0] + ")";
      allWithin = measure(veskc, dir, {name + label, source, options}) && allWithin;
    }
  }
  std::filesystem::remove_all(dir);
  std::printf("%s\n",
              allWithin ? "all runs within 1 s and 256 MiB" : "SOME RUNS EXCEED 1 s OR 256 MiB");
  return allWithin ? 0 : 1;
}
