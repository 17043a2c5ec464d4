// Reading and writing "#rrggbb".
#include "color_text.h"

#include "decoded_image.h"

namespace {

// Gives the digit's value from 0 to 15, or -1 for any other character, which every caller treats
// as a refusal.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<uint32_t> parseHexColor(std::string_view text, bool hash) {
  if (hash) {
    if (text.empty() || text[0] != '#') return std::nullopt;
    text.remove_prefix(1);
  }
  // Exactly six digits remain, so "#ff8000" with `hash` true and "ff8000" with it false both give
  // 0xFF8000.
  if (text.size() != 6) return std::nullopt;
  uint32_t value = 0;  // 0xRRGGBB as written
  for (char c : text) {
    int digit = hexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return makeColor(value >> 16, value >> 8, value);
}

std::optional<uint32_t> parseArgbColor(std::string_view text) {
  // The two alpha digits are only checked as hex, then dropped: "80ff8000" reads as "ff8000".
  if (text.size() != 8 || hexDigit(text[0]) < 0 || hexDigit(text[1]) < 0) return std::nullopt;
  return parseHexColor(text.substr(2), false);
}

std::string hexColorText(uint32_t color) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  // Takes the bytes from bits 0-7, then 8-15, then 16-23, so 0x0080FF prints as "#ff8000".
  for (uint32_t channel : {color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF}) {
    text += kDigits[channel >> 4];
    text += kDigits[channel & 15];
  }
  return text;
}
