// Reading the options in front of a tool's positional arguments; the table of
// what they mean is in tool_options.h.
#include "tool_options.h"

namespace {

// Both constants hold "--": the prefix is matched with starts_with, the end marker only as a whole
// argument.
constexpr std::string_view kOptionPrefix = "--";
constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kHelp = "--help";
constexpr std::string_view kVersion = "--version";
constexpr std::string_view kVerbose = "--verbose";

struct RunOptions {
  std::string toolName;
  ParsedOptions options;
};

// A function-local static, so the run's options exist before setRunOptions() is called.
RunOptions& runOptions() {
  static RunOptions options;
  return options;
}

// Matches the whole argument exactly, so "--depfile=x" is not the option "--depfile" and reads as
// unknown.
const ToolOption* findToolOption(std::span<const ToolOption> toolOptions, std::string_view name) {
  for (const ToolOption& option : toolOptions)
    if (option.name == name) return &option;
  return nullptr;
}

// The lenient reading: `--verbose` and `--` in front, each only when another
// argument follows; `--help` or `--version` only as the only argument.
ParsedOptions parseLenient(int argc, char** argv) {
  ParsedOptions parsed;
  parsed.positional.push_back(argv[0]);
  int at = 1;
  // Help and version count only when they are the sole argument; "veskc --help x" runs with both
  // arguments positional.
  if (argc == 2 && argv[1] == kHelp) parsed.outcome = OptionOutcome::Help;
  if (argc == 2 && argv[1] == kVersion) parsed.outcome = OptionOutcome::Version;
  if (parsed.outcome != OptionOutcome::Run) return parsed;
  // `at + 1 < argc` stops before the last argument, so the last one is always positional: "veskc
  // --verbose" keeps "--verbose" as its input and is not verbose.
  for (; at + 1 < argc; ++at) {
    std::string_view argument = argv[at];
    if (argument == kVerbose) {
      parsed.verbose = true;
    } else if (argument == kEndOfOptions) {
      ++at;
      break;
    } else {
      break;
    }
  }
  for (; at < argc; ++at) parsed.positional.push_back(argv[at]);
  // The trailing null makes `positional` usable as argv; runArgumentCount() leaves it out of the
  // count.
  parsed.positional.push_back(nullptr);
  return parsed;
}

}  // namespace

ParsedOptions parseToolOptions(int argc, char** argv, std::span<const ToolOption> toolOptions,
                               OptionSyntax syntax) {
  if (syntax == OptionSyntax::Lenient) return parseLenient(argc, argv);
  ParsedOptions parsed;
  parsed.positional.push_back(argv[0]);
  int at = 1;
  // The loop ends as soon as the outcome leaves Run, and everything after that argument goes to
  // `positional`.
  for (; at < argc && parsed.outcome == OptionOutcome::Run; ++at) {
    std::string_view argument = argv[at];
    // The first argument not starting with "--", a lone "-" included, ends the options.
    if (!argument.starts_with(kOptionPrefix)) break;
    if (argument == kEndOfOptions) {
      ++at;
      break;
    }
    if (argument == kHelp) {
      parsed.outcome = OptionOutcome::Help;
    } else if (argument == kVersion) {
      parsed.outcome = OptionOutcome::Version;
    } else if (argument == kVerbose) {
      parsed.verbose = true;
    } else if (const ToolOption* option = findToolOption(toolOptions, argument)) {
      if (!option->takesValue) {
        parsed.values.emplace_back(argument, "");
      } else if (at + 1 < argc) {
        // The next argument is taken as the value whatever it is: "--depfile --verbose" gives the
        // value "--verbose".
        parsed.values.emplace_back(argument, argv[++at]);
      } else {
        parsed.outcome = OptionOutcome::Unknown;
      }
    } else {
      parsed.outcome = OptionOutcome::Unknown;
    }
  }
  for (; at < argc; ++at) parsed.positional.push_back(argv[at]);
  parsed.positional.push_back(nullptr);
  return parsed;
}

void setRunOptions(std::string_view toolName, ParsedOptions options) {
  // Replaces the whole record, so pointers from an earlier runArguments() may no longer be valid.
  runOptions() = RunOptions{std::string(toolName), std::move(options)};
}

bool verboseRun() { return runOptions().options.verbose; }

char** runArguments() { return runOptions().options.positional.data(); }

// Size less the trailing null: "tool a b" holds four entries and gives 3, as main's argc would.
int runArgumentCount() { return static_cast<int>(runOptions().options.positional.size()) - 1; }

std::string_view runToolName() { return runOptions().toolName; }

std::optional<std::string> runOptionValue(std::string_view name) {
  std::optional<std::string> value;
  // Later occurrences overwrite earlier ones, so the last wins; an option without a value gives ""
  // rather than none.
  for (const auto& [option, text] : runOptions().options.values)
    if (option == name) value = text;
  return value;
}
