// Reading veskrun's command line; see run_options.h.
#include "run_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "tarnwick_version.h"

const char kVeskrunUsage[] =
    "Usage: veskrun [ --timeout SECONDS ] [ --max-depth CALLS ] [ --trace ]\n"
    "               [ veskc options ] prog.vesk [ host-words.fs ... ]\n"
    "\n"
    "Compiles prog.vesk with veskc (options /D<name>=<text> /Od /O1 /Xic), loads\n"
    "the host dialect, the Forth files that define the extern words and the\n"
    "program into gforth, and runs main. The built-in word show prints a number.\n"
    "\n"
    "--timeout SECONDS  stop the run after SECONDS\n"
    "--max-depth CALLS  the deepest nesting of calls (default 1000000)\n"
    "--trace            gforth's own error report and backtrace as well\n";

namespace {

// A result with no run: the caller exits with `status` after writing `err`.
ParsedCommandLine exitWith(int status, std::string err) {
  ParsedCommandLine parsed;
  parsed.status = status;
  parsed.err = std::move(err);
  return parsed;
}

bool readNumber(const std::string& text, double& value) {
  // Only digits and dots pass, so signs, exponents, hex, inf, nan and leading blanks that strtod
  // would take are refused; `1.2.3` and `.` pass here but fail on `*end`, and a number too large
  // to hold sets errno.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(value);
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  // No arguments at all is a usage error: the usage text goes to standard error with status 1.
  if (args.empty()) return exitWith(1, kVeskrunUsage);
  // Recognized only as the sole argument; among others, `--help` falls to the unknown-option error
  // below.
  if (args.size() == 1 && args[0] == "--help") {
    ParsedCommandLine parsed;
    parsed.out = kVeskrunUsage;
    return parsed;
  }
  if (args.size() == 1 && args[0] == "--version") {
    ParsedCommandLine parsed;
    parsed.out = std::string("veskrun (Tarnwick) ") + kTarnwickVersion + "\n";
    return parsed;
  }

  RunOptions run;
  bool optionsEnded = false;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Options beginning with `--` are read only before `--` and before the program; veskc options
    // may be mixed among them.
    if (!optionsEnded && arg.rfind("--", 0) == 0) {
      if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "--trace") {
        run.trace = true;
      } else if (arg == "--timeout" || arg == "--max-depth") {
        if (i + 1 == args.size()) return exitWith(1, "veskrun: " + arg + " needs a value\n");
        // The next argument is taken as the value even when it begins with `--`.
        const std::string& value = args[++i];
        double number = 0;
        if (arg == "--timeout") {
          // Accepts 0 < seconds <= kLongestTimeout, so `0` is refused and `0.5` accepted.
          if (!readNumber(value, number) || number <= 0 || number > kLongestTimeout)
            return exitWith(1, "veskrun: --timeout needs a number of seconds above 0, not '" +
                                   value + "'\n");
          run.timeoutSeconds = number;
        } else {
          // A dot is refused here, so `2.0` fails although readNumber takes it; the range check
          // keeps the cast to long exact.
          if (!readNumber(value, number) || value.find('.') != std::string::npos || number < 1 ||
              number > static_cast<double>(kLargestMaxDepth))
            return exitWith(1, "veskrun: --max-depth needs a whole number from 1 to " +
                                   std::to_string(kLargestMaxDepth) + ", not '" + value + "'\n");
          run.maxDepth = static_cast<long>(number);
        }
      } else {
        return exitWith(1, "veskrun: unknown option " + arg + "\n\n" + kVeskrunUsage);
      }
      continue;
    }
    if (arg == "/E" || arg == "/XML") return exitWith(1, "veskrun: " + arg + " writes no Forth to run\n");
    // Any argument not matched here, including a `/` argument not listed or one beginning with
    // `--` after `--`, becomes the program.
    if (arg.rfind("/D", 0) == 0 || arg == "/Od" || arg == "/O1" || arg == "/Xic") {
      run.veskcOptions.push_back(arg);
      continue;
    }
    run.program = arg;
    break;
  }
  // Also reached when the program argument is an empty string.
  if (run.program.empty()) return exitWith(1, "veskrun: no vesk program named\n");
  // i still points at the program; every argument after it is a host file, whatever it begins
  // with.
  for (++i; i < args.size(); ++i) run.hostFiles.push_back(args[i]);
  ParsedCommandLine parsed;
  parsed.run = std::move(run);
  return parsed;
}
