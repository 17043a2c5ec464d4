// Running compiled vesk programs on gforth. gforth loads runtime/host.fs first,
// which gives it the host engine's dialect, then the Forth text of one or
// more programs; a batch of programs shares one gforth run.
#pragma once

#include <string>
#include <vector>

// Whether a gforth is on the search path.
bool gforthFound();

// What gforth writes (standard output and error together) while it loads
// the prelude and then `forthText`, with empty standard input.
std::string runOnGforth(const std::string& forthText);

// Forth text that runs a program's `main` and then writes one line:
// "#TAG:" and what the program showed, then "| " and the stack depth left
// behind (0 when the program kept the stack balanced). The stack is then
// emptied so that the next program of a batch starts clean.
std::string runMainLine(const std::string& tag);

// The line runMainLine writes for a program that showed `values`.
std::string expectedMainLine(const std::string& tag, const std::vector<int>& values);

// The lines of gforth's output that begin with "#TAG:", keyed by TAG; a
// program whose line is missing made gforth stop before it finished.
struct MainLines {
  std::vector<std::pair<std::string, std::string>> lines;  // tag, whole line
  std::string find(const std::string& tag) const;          // empty when missing
};
MainLines mainLines(const std::string& output);
