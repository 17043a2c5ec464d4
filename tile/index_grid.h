// A four-plane picture decoded back into colour indices, as the exposers of
// picture files and monster graphics files hand it to the bitmap writers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bulk_memory.h"

// One colour index (0 to 15) per pixel, row-major, top row first.
struct IndexGrid {
  uint32_t width = 0;
  uint32_t height = 0;
  BulkBytes indices;

  uint8_t at(uint32_t x, uint32_t y) const { return indices[size_t{y} * width + x]; }
};

// The 16 colours of a written picture: red in bits 0-7, green 8-15, blue 16-23.
using ColorTable = std::array<uint32_t, 16>;

// Packs a row of `width` indices two to a byte, the first in the high half
// (the 4-bit rows of BMP and PNG files); `out` holds (width + 1) / 2 bytes.
void packIndexPairs(const uint8_t* indices, uint32_t width, uint8_t* out);

// Decodes `height` rows of `width` / 16 groups each (see group_encoding.h).
// `width` is a multiple of 16 and `rows` holds height * width / 2 bytes.
IndexGrid decodePlanarRows(const uint8_t* rows, uint32_t width, uint32_t height);
