// Writing one --verbose line, whole, to standard error.
#include "verbose_line.h"

#include <cstdio>
#include <string>

void printVerbose(std::string_view tool, std::string_view file, std::string_view text) {
  std::string line;
  line.append(tool).append(": ").append(file).append(": ").append(text).append("\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}
