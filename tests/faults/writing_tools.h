// Every tool that writes a file, as the fault tests drive it: the inputs it
// needs, its command line for a given output, and what it reports when the
// output cannot be opened or written.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "tool_run.h"

// What a failed run prints.
struct FailureReport {
  std::string out;
  std::string err;
};

struct WritingTool {
  std::string label;  // the tool, and its mode for the generators that add
  std::string tool;
  // Writes the tool's input files into `dir`.
  void (*prepare)(const std::string& dir);
  // The arguments that make the tool write `output`, with its inputs in `dir`
  // (which is also the directory it runs in).
  std::vector<std::string> (*arguments)(const std::string& dir, const std::string& output);
  // The file written for `output`: the argument of stencildump and beastdump
  // is a name prefix, and the cases look at the first file written from it.
  std::string writtenSuffix;
  // A valid file of the tool's kind, for an output that already exists (add
  // mode reads it).
  Bytes existing;
  // Add mode: the output must already exist, so a missing one cannot be opened.
  bool needsExisting;
  FailureReport openFailure;
  FailureReport writeFailure;
  // The other files a run writes beside the first, named from `output` with
  // these suffixes (beastdump's definition file).
  std::vector<std::string> alsoWritten;
  // The run prints the names it wrote, so what it prints depends on the
  // output's name.
  bool printsNames;
  // The longest name of the written file the tool takes, when it is shorter
  // than the longest path the system takes (0: no limit of its own).
  size_t longestPath;
  // All the run prints on standard output are success and progress lines
  // ("OK", the names written, beastpack's steps), which a run writing
  // through standard output leaves out.
  bool printsOnlySuccessLines = true;
};

std::vector<WritingTool> writingTools();

// How gtest names a tool in its messages.
inline void PrintTo(const WritingTool& tool, std::ostream* out) { *out << tool.label; }
