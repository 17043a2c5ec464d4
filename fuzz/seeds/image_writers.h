// Tiny writers of image files for seeds: the formats that the general image
// loader reads besides BMP, and two that it refuses. Each takes pixels as 8-bit red, green, blue
// (and alpha) values, rows from the top, and favours simple encodings: stored
// deflate blocks, literal-only LZW, one-code Huffman tables.
#pragma once

#include <cstdint>

#include "tool_run.h"

struct RgbaImage {
  uint32_t width = 1;
  uint32_t height = 1;
  Bytes rgba;  // 4 bytes per pixel
};

// A small image with a recognisable pattern of all 16 test colours.
RgbaImage patternImage(uint32_t width, uint32_t height);

enum class PngKind { Gray, Rgb, Palette, GrayAlpha, Rgba, Rgb16, Gray1 };
Bytes makePng(const RgbaImage& image, PngKind kind, bool interlaced = false);
// GIF with a 16-colour table; `transparent` adds a graphic control extension.
Bytes makeGif(const RgbaImage& image, bool interlaced = false, bool transparent = false);
// Baseline JPEG of flat grey (all coefficients zero), one or three components.
Bytes makeFlatJpeg(uint32_t width, uint32_t height, bool color);
// Formats that the loader refuses: an uncompressed true-colour TGA and a
// binary PPM.
Bytes makeTga(const RgbaImage& image);
Bytes makePpm(const RgbaImage& image);
