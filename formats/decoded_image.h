// A picture as the platform's decoders hand it over: colours per pixel, row 0
// at the top, and for palettised BMP files the stored palette indices as well.
#pragma once

#include <cstdint>
#include <vector>

#include "bulk_memory.h"

// A colour is red in bits 0-7, green in 8-15, blue in 16-23, bits 24-31 zero.
constexpr uint32_t makeColor(uint32_t red, uint32_t green, uint32_t blue) {
  return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  // Bits per pixel of the decoded bitmap: the BMP file's own depth, or 32 for
  // pictures from the general loader.
  int bitsPerPixel = 0;
  std::vector<uint32_t, BulkAllocator<uint32_t>> colors;  // width * height, rows from the top
  std::vector<uint32_t> palette;  // the colour table of a palettised BMP file
  // width * height stored palette indices, rows from the top; only for 1-, 4-
  // and 8-bit BMP files (RLE files expanded, skipped pixels 0), else empty.
  BulkBytes indices;
};
