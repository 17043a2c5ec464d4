// The options every tool takes in front of its positional arguments.
//
// | argument (before the first positional one) | meaning |
// |---------------------------------------------|---------------------------------------------|
// | `--help`                                    | the usage text on standard output; exit 0    |
// | `--version`                                 | "NAME (Tarnwick) VERSION\n"; exit 0          |
// | `--verbose`                                 | reasons and accounts on standard error       |
// | a tool's own (`--depfile FILE` ...)         | listed in the tool's manual page             |
// | `--`                                        | ends the options: what follows is positional |
// | any other argument beginning with `--`      | the usage text on standard error; exit 1     |
//
// The first argument that does not begin with `--` (a lone `-` included) and
// everything after it are positional, so an option never stands between the
// tool's own arguments. A run without options is exactly the run without this
// layer.
//
// veskc reads its own options (/E, /XML ...) anywhere and takes every other
// argument as its input path, the last one winning; for it (OptionSyntax::
// Lenient) only `--verbose` and `--` are taken in front, and only when another
// argument follows them, and any other argument is left where it is, so every
// command line without them runs as before. `--help` and `--version` are then
// answered only as the only argument.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// An option of a tool's own. `takesValue`: the next argument is its value.
struct ToolOption {
  std::string_view name;  // with its leading "--"
  bool takesValue = false;
};

enum class OptionSyntax { Strict, Lenient };

// What reading the options ends in.
enum class OptionOutcome { Run, Help, Version, Unknown };

// One run's options and its positional arguments.
struct ParsedOptions {
  OptionOutcome outcome = OptionOutcome::Run;
  bool verbose = false;
  std::vector<std::pair<std::string, std::string>> values;  // the tool's own, in order
  std::vector<char*> positional;  // argv[0], then the positional arguments, then null
};

// Reads argv[1..argc) as the table above says. Never fails: an unknown
// option, or a tool option without its value, gives OptionOutcome::Unknown.
ParsedOptions parseToolOptions(int argc, char** argv, std::span<const ToolOption> toolOptions,
                               OptionSyntax syntax);

// The options of the running tool, as startTool() (tool_frame.h) read them.
void setRunOptions(std::string_view toolName, ParsedOptions options);
bool verboseRun();
// The positional arguments behind argv[0] (null-terminated) and their count
// with argv[0], as main's argv and argc would hold them without options.
char** runArguments();
int runArgumentCount();
std::string_view runToolName();
// The value of the tool option `name` (its last occurrence), or none.
std::optional<std::string> runOptionValue(std::string_view name);
