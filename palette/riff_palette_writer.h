// The RIFF palette file that every tool reads (common/palette.h), written
// with exactly 16 entries:
//
//   offset  size  content
//        0     4  "RIFF"
//        4     4  80, the size of what follows
//        8     4  "PAL "
//       12     4  "data"
//       16     4  68, the size of the data chunk
//       20     2  version 0x0300
//       22     2  16 entries
//       24    64  16 entries of red, green, blue, flags 0
//
// 88 bytes in all, little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "palette.h"

constexpr size_t kRiffPaletteFileBytes = 88;

std::vector<uint8_t> buildRiffPalette(const std::array<uint32_t, kPaletteColors>& colors);
