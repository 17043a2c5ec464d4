// Fixture writers for tests: RIFF palette files and BMP files made in memory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tool_run.h"

// Colours as red in bits 0-7, green 8-15, blue 16-23.
using Rgb = uint32_t;
constexpr Rgb rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// A RIFF "PAL " file: "RIFF" size "PAL " "data" size version count entries.
// `entries` gives red, green, blue, and in bits 24-31 the entry's flags byte
// (0 for a plain colour); `count` defaults to its size.
Bytes makeRiffPalette(const std::vector<Rgb>& entries, int count = -1, uint16_t version = 0x0300);

// The 16 colours used by most tool tests: index i is (i*16, 255 - i*16, i*8).
std::vector<Rgb> testPaletteColors();

// How a BMP fixture is stored.
struct BmpSpec {
  int32_t width = 1;
  int32_t height = 1;
  int bitsPerPixel = 24;  // 1, 4, 8, 16, 24 or 32
  bool topDown = false;   // negative height field, rows top first
  // 12 (OS/2 core), 16 (short OS/2 2.x), 40, 52, 56, 64 (OS/2 2.x), 108 or 124
  uint32_t headerSize = 40;
  // 0 none, 1 RLE8, 2 RLE4, 3 bitfields, 6 bitfields with an alpha mask
  uint32_t compression = 0;
  std::vector<Rgb> palette;  // colour table of a palettised file
  // Pixels, rows from the top: palette indices for 1/4/8 bits per pixel,
  // colours (Rgb) for 16/24/32.
  std::vector<uint32_t> pixels;
  // Red, green, blue, alpha for bitfields: written after a 40-byte header
  // (alpha only for compression 6) or inside a header of 52 bytes or more
  // (alpha from 56 on). 16- and 32-bit pixels are quantised to these masks,
  // or to 5-5-5 and 8-8-8 without bitfields, as round(c * max / 255).
  std::array<uint32_t, 4> masks{};
  // RLE only: runs of index 0 are not stored but jumped over with deltas and
  // row ends, and the stream ends early when only zeros are left.
  bool rleSkipZeros = false;
  // Written as the pixel data in place of the stored `pixels`.
  std::optional<Bytes> pixelData;
  // Written as the colour count field in place of the palette's size.
  std::optional<uint32_t> colorsUsed;
};

// The file header, info header, masks, colour table and pixel data of `spec`.
// RLE streams end each row with a row end (or skip zeros, see rleSkipZeros)
// and the picture with an end marker.
Bytes makeBmp(const BmpSpec& spec);

// A 24-bit BMP whose pixels are the given palette colours of `indices`.
Bytes makeIndexedBmp24(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                       const std::vector<Rgb>& palette);
