// Fixture writers for tests: RIFF palette files and BMP files made in memory.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tool_run.h"

// Colours as red in bits 0-7, green 8-15, blue 16-23.
using Rgb = uint32_t;
constexpr Rgb rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// A RIFF "PAL " file: "RIFF" size "PAL " "data" size version count entries.
// `entries` gives red, green, blue (flags 0); `count` defaults to its size.
Bytes makeRiffPalette(const std::vector<Rgb>& entries, int count = -1, uint16_t version = 0x0300);

// The 16 colours used by most tool tests: index i is (i*16, 255 - i*16, i*8).
std::vector<Rgb> testPaletteColors();

// How a BMP fixture is stored.
struct BmpSpec {
  int32_t width = 1;
  int32_t height = 1;
  int bitsPerPixel = 24;       // 1, 4, 8, 16, 24 or 32
  bool topDown = false;        // negative height field, rows top first
  uint32_t headerSize = 40;    // 12 (OS/2 core), 40, 108 or 124
  uint32_t compression = 0;    // 0 none, 1 RLE8, 2 RLE4, 3 bitfields
  std::vector<Rgb> palette;    // colour table of a palettised file
  // Pixels, rows from the top: palette indices for 1/4/8 bits per pixel,
  // colours (Rgb) for 16/24/32.
  std::vector<uint32_t> pixels;
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha for bitfields
};

Bytes makeBmp(const BmpSpec& spec);

// A 24-bit BMP whose pixels are the given palette colours of `indices`.
Bytes makeIndexedBmp24(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                       const std::vector<Rgb>& palette);
