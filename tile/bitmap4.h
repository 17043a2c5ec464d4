// A grid of colour indices written as an uncompressed 4-bit Windows bitmap,
// the form that every paint program and the suite's own readers take.
//
//   offset  size  field
//        0     2  "BM"
//        2     4  file size
//        6     4  zero
//       10     4  118, the offset of the pixel rows
//       14     4  40, the size of the information header
//       18     4  width W
//       22     4  height H (positive: rows stored bottom row first)
//       26     2  1 plane
//       28     2  4 bits per pixel
//       30     4  0, no compression
//       34     4  size of the pixel rows
//       38     8  zero (no resolution)
//       46     4  16 colours used
//       50     4  zero (all colours important)
//       54    64  16 colour entries: blue, green, red, 0
//      118     …  H rows of ((W + 7) div 8) * 4 bytes, the left pixel of each
//                 pair in the high four bits, padded with zero bytes
#pragma once

#include <cstdint>
#include <vector>

#include "index_grid.h"

constexpr uint32_t kBitmap4HeaderBytes = 118;

// The whole bitmap file of `grid` (width and height at least 1) with `colors`
// as its colour table.
std::vector<uint8_t> buildBitmap4(const IndexGrid& grid, const ColorTable& colors);
