// Gathering and describing how an image's colours met the palette.
#include "mapping_account.h"

#include <cmath>
#include <cstdio>

namespace {

// Takes one 8-bit channel of a colour: shift 0 gives red, 8 green and 16 blue, so bits 24 to 31
// never take part.
uint32_t channel(uint32_t color, int shift) { return (color >> shift) & 0xFF; }

// Sums the squared differences of red, green and blue. The largest sum is 3 × 255² = 195075, which
// fits in 32 bits. For example, #ff0000 against #000000 gives 65025.
uint32_t squaredDistance(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int32_t d = static_cast<int32_t>(channel(a, shift)) - static_cast<int32_t>(channel(b, shift));
    sum += static_cast<uint32_t>(d * d);
  }
  return sum;
}

}  // namespace

// Seven characters and the terminator fill the 8 bytes, because each channel is at most 0xFF and
// prints as exactly two hex digits.
std::string colorText(uint32_t color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(color, 0), channel(color, 8),
                channel(color, 16));
  return text;
}

void countPixel(MappingAccount& account, const Palette& palette, uint32_t color, uint8_t index,
                int32_t x, int32_t y) {
  account.colors.insert(color);
  ++account.pixels;
  // The index is masked to 0x0F so that it always names one of the 16 palette entries.
  uint32_t squared = squaredDistance(color, palette.colors[index & 0x0F]);
  if (squared == 0) ++account.exact;
  // The strict comparison keeps the first pixel met among equal worst distances. While every match
  // is exact, the worst fields keep their zero defaults.
  if (squared > account.worstSquared) {
    account.worstSquared = squared;
    account.worstX = x;
    account.worstY = y;
    account.worstColor = color;
    account.worstIndex = index;
    account.worstEntryColor = palette.colors[index & 0x0F];
  }
}

std::string describeMapping(const MappingAccount& account, int32_t width, int32_t height) {
  std::string text = std::to_string(width) + " x " + std::to_string(height) + " pixels, " +
                     std::to_string(account.colors.size()) + " distinct colours, " +
                     std::to_string(account.exact) + " of " + std::to_string(account.pixels) +
                     " pixels mapped exactly";
  if (account.worstSquared == 0) return text + ", every colour in the palette";
  char distance[32];
  // For example, a worstSquared of 65025 prints as "255.0".
  std::snprintf(distance, sizeof distance, "%.1f", std::sqrt(double(account.worstSquared)));
  return text + ", largest distance " + distance + " at (" + std::to_string(account.worstX) +
         ", " + std::to_string(account.worstY) + "): " + colorText(account.worstColor) +
         " to entry " + std::to_string(account.worstIndex) + " " + colorText(account.worstEntryColor);
}
