// gforth runs through the shell with its input from /dev/null; the text to
// load goes into a scratch file, read in the search order of a compiled
// program (vesk-program: the dialect first). The dictionary is made large
// enough for a few hundred programs in one run.
#include "gforth_run.h"

#include <cstdio>
#include <sstream>

#include "tool_run.h"

namespace {

const std::string kPrelude = TARNWICK_FORTH_PRELUDE;

std::string capture(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

}  // namespace

bool gforthFound() {
  return capture("command -v gforth >/dev/null 2>&1 && echo found") == "found\n";
}

std::string runOnGforth(const std::string& forthText) {
  TempDir dir;
  std::string program = dir / "program.fs";
  writeFile(program, forthText + "\nbye\n");
  return capture("gforth -m 64M '" + kPrelude + "' -e vesk-program '" + program + "' </dev/null 2>&1");
}

std::string runMainLine(const std::string& tag) {
  return ".( #" + tag + ":) main .( | ) depth . clearstack cr\n";
}

std::string expectedMainLine(const std::string& tag, const std::vector<int>& values) {
  std::string line = "#" + tag + ":";
  for (int v : values) line += std::to_string(v) + " ";
  return line + "| 0 ";
}

std::string MainLines::find(const std::string& tag) const {
  for (const auto& [key, line] : lines)
    if (key == tag) return line;
  return {};
}

MainLines mainLines(const std::string& output) {
  MainLines result;
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);) {
    if (!line.starts_with("#")) continue;
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    result.lines.emplace_back(line.substr(1, colon - 1), line);
  }
  return result;
}
