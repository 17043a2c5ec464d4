// Splitting a palette tool's arguments into options and positional ones.
#include "tool_options.h"

#include <cstdio>

bool CommandLine::has(std::string_view name) const {
  for (const auto& option : options)
    if (option.first == name) return true;
  return false;
}

std::optional<std::string> CommandLine::value(std::string_view name) const {
  std::optional<std::string> found;
  for (const auto& option : options)
    if (option.first == name) found = option.second;  // the last one given counts
  return found;
}

bool parseCommandLine(int argc, char** argv, std::span<const OptionSpec> specs, CommandLine& line) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // The "--" itself is consumed; every argument after it is positional, even one beginning with
    // "--".
    if (argument == "--") {
      ++i;
      break;
    }
    // The first word that is not "--" followed by at least one character ends the options, so "-",
    // "--" handled above, and file names begin the positional list.
    if (argument.size() < 3 || argument.substr(0, 2) != "--") break;
    if (argument == "--verbose") {
      line.verbose = true;
      continue;
    }
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& candidate : specs)
      if (candidate.name == argument) spec = &candidate;
    if (spec == nullptr) return false;
    std::string value;
    if (spec->takesValue) {
      // The next argument is taken as the value even if it begins with "--".
      if (i + 1 >= argc) return false;
      value = argv[++i];
    }
    // A flag is stored with an empty value, so value() gives "" for it rather than no value.
    line.options.emplace_back(std::string(argument), value);
  }
  for (; i < argc; ++i) line.positional.emplace_back(argv[i]);
  return true;
}

void printVerbose(std::string_view tool, std::string_view file, std::string_view text) {
  std::string line;
  line.append(tool).append(": ").append(file).append(": ").append(text).append("\n");
  // The whole line goes out in one write and is flushed at once, so it appears whole and without
  // delay.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}
