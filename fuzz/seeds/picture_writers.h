// Tiny writers of the picture formats that the general image loader reads
// besides BMP, for seed files. Each takes pixels as 8-bit red, green, blue
// (and alpha) values, rows from the top, and favours simple encodings: stored
// deflate blocks, literal-only LZW, one-code Huffman tables.
#pragma once

#include <cstdint>

#include "tool_run.h"

struct RgbaPicture {
  uint32_t width = 1;
  uint32_t height = 1;
  Bytes rgba;  // 4 bytes per pixel
};

// A small picture with a recognisable pattern of all 16 test colours.
RgbaPicture patternPicture(uint32_t width, uint32_t height);

enum class PngKind { Gray, Rgb, Palette, GrayAlpha, Rgba, Rgb16, Gray1 };
Bytes makePng(const RgbaPicture& picture, PngKind kind, bool interlaced = false);
// GIF with a 16-colour table; `transparent` adds a graphic control extension.
Bytes makeGif(const RgbaPicture& picture, bool interlaced = false, bool transparent = false);
// Baseline JPEG of flat grey (all coefficients zero), one or three components.
Bytes makeFlatJpeg(uint32_t width, uint32_t height, bool color);
// Truevision TGA: type 2 (true colour), 10 (run-length true colour), 3 (grey)
// or 1 (colour-mapped).
Bytes makeTga(const RgbaPicture& picture, int type);
// Netpbm P5 (grey) or P6 (colour).
Bytes makePnm(const RgbaPicture& picture, bool color);
// Radiance RGBE without run-length rows.
Bytes makeHdr(const RgbaPicture& picture);
// Photoshop document: RGB, 8 bits, raw planes.
Bytes makePsd(const RgbaPicture& picture);
