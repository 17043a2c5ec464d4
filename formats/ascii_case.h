// Names compared without regard to case, as the tools' keyword arguments
// ("add", "new") and the section and key names of initialisation files are.
// Only the ASCII letters A-Z fold; every other byte, UTF-8 included, must
// match exactly, whatever the locale.
#pragma once

#include <string_view>

inline char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}
