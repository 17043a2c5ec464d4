// The monster graphics definition file (amg.ini): section "ALTMONGRAPH" names
// the run, the four pictures and the colour key; sections "00" to "10" with
// keys "0" to "9" hold the table of 110 small numbers stored in the header.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ini_file.h"

constexpr int kNumberRows = 11;
constexpr int kNumberColumns = 10;
constexpr int32_t kDefaultNumber = 100;

using NumberTable = std::array<std::array<uint8_t, kNumberColumns>, kNumberRows>;

struct MonsterDefinition {
  std::string title;
  std::string front;  // picture file names; empty when absent
  std::string side;
  std::string back;
  std::string attack;
  uint8_t colorKey = 0;  // 0 to 15
  NumberTable numbers{};
};

// Base-10 value of a whole text: leading white space, an optional sign, at
// least one digit and nothing after them; values beyond 32 bits saturate.
// Any other text, the empty one included, gives `fallback`.
//
// The graphics tools' parseIntOr (common/args.h) reads command-line numbers of
// the same form but turns the empty text into 0. Here the empty text is what a
// missing key reads as, so it must give the key's default instead.
int32_t parseIntegerOr(std::string_view text, int32_t fallback);

// Reads every value the build needs; missing sections and keys give their
// defaults, so this cannot fail.
MonsterDefinition readDefinition(const IniDocument& document);
