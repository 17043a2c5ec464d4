// The options of the palette tools: words beginning with "--" before the
// first positional argument; "--" ends them; `--verbose` is known to every
// tool, the others to the tool that lists them. An unknown option, or one
// that needs a value and has none, is a usage error. (`--help` and
// `--version` as the only argument are answered earlier, by startTool.)
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct OptionSpec {
  std::string_view name;  // with its "--"
  bool takesValue;        // the next argument is its value
};

struct CommandLine {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;  // name, value ("" for none)
  bool verbose = false;

  bool has(std::string_view name) const;
  std::optional<std::string> value(std::string_view name) const;
};

// False on an unknown option or a missing value.
bool parseCommandLine(int argc, char** argv, std::span<const OptionSpec> specs, CommandLine& line);

// One line of --verbose on standard error: "TOOL: FILE: TEXT\n".
void printVerbose(std::string_view tool, std::string_view file, std::string_view text);
