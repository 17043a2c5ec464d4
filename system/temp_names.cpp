// The names of temporary files (temp_names.h).
#include "temp_names.h"

#include <cstring>

namespace {

constexpr char kPrefix[] = ".tw";
constexpr int kRandomLetters = 6;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

// Writes the prefix, then six characters, each the mix modulo 36. The whole name, with its zero,
// takes 10 of the 16 bytes.
void makeTemporaryName(char (&name)[kTempNameBytes], uint64_t clock, uint64_t process) {
  static uint64_t counter = 0;
  // The counter keeps two calls with the same clock and process from starting with the same mix.
  uint64_t mix = clock ^ (process << 20) ^ (++counter * 0x9E3779B97F4A7C15ull);
  std::memcpy(name, kPrefix, sizeof kPrefix - 1);
  for (int i = 0; i < kRandomLetters; ++i) {
    name[sizeof kPrefix - 1 + i] = kLetters[mix % (sizeof kLetters - 1)];
    mix = mix / (sizeof kLetters - 1) ^ (mix << 29);
  }
  name[sizeof kPrefix - 1 + kRandomLetters] = '\0';
}
