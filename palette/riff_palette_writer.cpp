// Building the 88-byte RIFF palette file in memory.
#include "riff_palette_writer.h"

#include <string_view>

#include "byte_order.h"

std::vector<uint8_t> buildRiffPalette(const std::array<uint32_t, kPaletteColors>& colors) {
  // Two 16-bit fields (version, count) plus 4 bytes per entry: 4 + 4 x 16 = 68.
  constexpr uint32_t kDataBytes = 4 + 4 * kPaletteColors;
  std::vector<uint8_t> file;
  file.reserve(kRiffPaletteFileBytes);
  auto tag = [&file](std::string_view id) { file.insert(file.end(), id.begin(), id.end()); };
  tag("RIFF");
  // The RIFF size leaves out the tag and this field itself: 88 - 8 = 80.
  appendLe32(file, kRiffPaletteFileBytes - 8);
  tag("PAL ");
  tag("data");
  appendLe32(file, kDataBytes);
  appendLe16(file, 0x0300);
  appendLe16(file, kPaletteColors);
  for (uint32_t color : colors)
    file.insert(file.end(), {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                             static_cast<uint8_t>(color >> 16), 0});
  return file;
}
