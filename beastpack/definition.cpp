// Reading amg.ini. Integers keep only their low bits: a colour key of 21 is 5
// and a table entry of 300 is 44, -1 is 255. Texts that are not wholly a
// number fall back to the default without a word.
#include "definition.h"

#include <cstdio>

namespace {

constexpr std::string_view kMainSection = "ALTMONGRAPH";

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int32_t readInteger(const IniDocument& document, std::string_view section, std::string_view key,
                    int32_t fallback) {
  return parseIntegerOr(iniString(document, section, key, ""), fallback);
}

}  // namespace

int32_t parseIntegerOr(std::string_view text, int32_t fallback) {
  size_t at = 0;
  while (at < text.size() && isSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at == text.size()) return fallback;

  // Accumulate as a negative number so that the most negative value fits.
  int64_t value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return fallback;
    if (value > INT64_MIN / 100) value = value * 10 - (text[at] - '0');
  }
  if (!negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

MonsterDefinition readDefinition(const IniDocument& document) {
  MonsterDefinition def;
  def.title = iniString(document, kMainSection, "title", "(untitled)");
  def.front = iniString(document, kMainSection, "front", "");
  def.side = iniString(document, kMainSection, "side", "");
  def.back = iniString(document, kMainSection, "back", "");
  def.attack = iniString(document, kMainSection, "attack", "");
  def.colorKey = static_cast<uint8_t>(readInteger(document, kMainSection, "colorkey", 0) & 0x0F);

  for (int i = 0; i < kNumberRows; ++i) {
    char section[16];
    std::snprintf(section, sizeof section, "%02d", i);
    for (int j = 0; j < kNumberColumns; ++j) {
      int32_t value = readInteger(document, section, std::to_string(j), kDefaultNumber);
      def.numbers[i][j] = static_cast<uint8_t>(value);
    }
  }
  return def;
}
