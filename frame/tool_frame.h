// What every tool does at the edges of its run, around its own arguments.
//
// | situation              | behaviour                                                 |
// |------------------------|-----------------------------------------------------------|
// | options in front       | read by startTool() as tool_options.h says: `--help`,     |
// |                        | `--version`, `--verbose`, a tool's own, `--`              |
// | `--help`               | the usage text without its "Press ENTER" line, on         |
// |                        | standard output; exit 0                                   |
// | `--version`            | "NAME (Tarnwick) VERSION\n" on standard output; exit 0    |
// | an unknown option      | the usage text on standard error, the wait below; exit 1  |
// | too few arguments      | the tool prints its usage text on standard error, then    |
// |                        | waitAfterUsage() reads one character only when standard   |
// |                        | input is a terminal (a script's input is never eaten, an  |
// |                        | open pipe never blocks the run); exit 1                   |
// | end of every run       | finishStandardOutput() flushes standard output and checks |
// |                        | it: a lost write (full disk, /dev/full, closed pipe)      |
// |                        | prints "NAME: write error on standard output: REASON\n"   |
// |                        | on standard error and makes the exit status 1             |
//
// startTool() also prepares the standard streams (standard_streams.h: on
// POSIX SIGPIPE is ignored, so a closed pipe is a write error that the tool
// reports rather than a silent end of the process; on Windows the streams
// are binary, so "\n" stays one byte), and gives standard
// output (when it is not a terminal) a buffer of 1 MiB, so a failure is
// normally met in a checked flush, where its reason is known. A tool that
// must flush standard output early (before a message on standard error)
// calls flushStandardOutput(), which keeps the reason of a failure for the
// end of the run.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "tool_options.h"

// The project version, as CMake's project() gives it.
std::string_view tarnwickVersion();

// Call first in main. Reads the options in front of the positional arguments
// (tool_options.h); answers `--help` and `--version` and returns the exit
// status then, and an unknown option with the usage text on standard error
// and status 1. Otherwise it leaves in `argc` and `argv` the program name and
// the positional arguments alone, returns nothing, and the tool goes on with
// its specified behaviour.
std::optional<int> startTool(int& argc, char**& argv, std::string_view toolName,
                             std::string_view usageText,
                             std::span<const ToolOption> toolOptions = {},
                             OptionSyntax syntax = OptionSyntax::Strict);

// The usage text as `--help` prints it: cut before the "Press ENTER" line,
// ending in exactly one line feed.
std::string_view usageForHelp(std::string_view usageText);

// The wait that follows the usage text: one character from standard input,
// read only when standard input is a terminal.
void waitAfterUsage();

// Flushes standard output; false on a failure, whose reason is kept for
// finishStandardOutput().
bool flushStandardOutput();

// Flushes and checks standard output at the end of a run. Returns `status`
// when everything written reached its destination, else reports the failure
// and returns 1.
int finishStandardOutput(std::string_view toolName, int status);
