/*
 * Converts command-line arguments: whole-text base-10 integers clamped to 32 bits, and
 * case-insensitive keywords such as the two file modes.
 */
#include "args.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "ascii_case.h"

int32_t parseIntOr(const char* text, int32_t fallback) {
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(text, &end, 10);
  // Text left after the digits, as in "12x", gives the fallback before any clamping.
  if (*end != '\0') return fallback;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

bool isWord(const char* text, std::string_view word) { return equalsIgnoringAsciiCase(text, word); }

FileMode parseFileMode(const char* text) {
  if (isWord(text, "add")) return FileMode::Add;
  if (isWord(text, "new")) return FileMode::New;
  return FileMode::Invalid;
}
