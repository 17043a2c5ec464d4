// Builds long test inputs: a text repeated n times.
#pragma once

#include <string>

inline std::string repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}
