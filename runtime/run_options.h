// veskrun's command line:
//
//   veskrun [--timeout SECONDS] [--max-depth CALLS] [--trace] [--]
//           [veskc options] prog.vesk [host-words.fs ...]
//
// | argument (before the program)   | meaning                                     |
// |---------------------------------|---------------------------------------------|
// | --timeout SECONDS               | stop the run after SECONDS (a number above  |
// |                                 | 0, fractions allowed, at most 1000000)      |
// | --max-depth CALLS               | the deepest nesting of vesk calls, main     |
// |                                 | included (1 to 10000000, 1000000 unless     |
// |                                 | given); the stacks grow with it             |
// | --trace                         | gforth's own report and backtrace as well   |
// | --                              | ends veskrun's options                      |
// | /D..., /Od, /O1, /Xic           | passed to veskc                             |
// | /E, /XML                        | refused: they write no Forth text           |
// | anything else                   | the program; every later argument is a      |
// |                                 | Forth file of host words                    |
//
// `--help` or `--version` as the only argument print the usage text or the
// version on standard output.
#pragma once

#include <optional>
#include <string>
#include <vector>

constexpr long kDefaultMaxDepth = 1000000;
constexpr long kLargestMaxDepth = 10000000;
constexpr double kLongestTimeout = 1000000;

extern const char kVeskrunUsage[];

struct RunOptions {
  std::vector<std::string> veskcOptions;
  std::string program;
  std::vector<std::string> hostFiles;
  double timeoutSeconds = 0;  // 0: no limit
  long maxDepth = kDefaultMaxDepth;
  bool trace = false;
};

// What the command line asks for: a run, or an exit right away with a text
// for standard output or standard error.
struct ParsedCommandLine {
  std::optional<RunOptions> run;
  int status = 0;
  std::string out;
  std::string err;
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
