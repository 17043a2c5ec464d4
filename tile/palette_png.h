// A grid of colour indices written as a palette PNG: 4 bits per pixel and a
// colour table of 16 entries, so every pixel keeps its index.
//
//   signature  137 80 78 71 13 10 26 10
//   IHDR       width, height (big-endian 32-bit), bit depth 4, colour type 3
//              (palette), compression 0, filter 0, no interlace
//   PLTE       16 entries of red, green, blue
//   IDAT       the zlib stream of the rows: each row a filter byte 0 and
//              (W + 1) div 2 bytes, the left pixel of each pair in the high
//              four bits
//   IEND
//
// Each chunk is a big-endian length, its type, its data and the CRC-32 of type
// and data. zlib compresses the rows and computes the CRCs.
#pragma once

#include <cstdint>
#include <vector>

#include "index_grid.h"

// The whole PNG file of `grid` (width and height at least 1) with `colors` as
// its palette. False when the rows cannot be compressed (no memory).
bool buildPalettePng(const IndexGrid& grid, const ColorTable& colors, std::vector<uint8_t>& file);
