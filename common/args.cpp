#include "args.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

int32_t parseIntOr(const char* text, int32_t fallback) {
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(text, &end, 10);
  if (*end != '\0') return fallback;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

bool isWord(const char* text, std::string_view word) {
  if (std::strlen(text) != word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  }
  return true;
}

FileMode parseFileMode(const char* text) {
  if (isWord(text, "add")) return FileMode::Add;
  if (isWord(text, "new")) return FileMode::New;
  return FileMode::Invalid;
}
