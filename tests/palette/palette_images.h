// The pictures the quantizer's output is pinned and tested on, made in
// memory, and the colours of an RgbaImage as the decoders give them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "image_writers.h"

// 64 x 64: red 4x, green 4y, blue 2(x + y): a smooth ramp of 4096 colours.
RgbaImage gradientImage();
// 48 x 40: three soft discs (red, green, blue) on a dark ground with a fixed
// pseudo-random grain: 622 colours in clusters, as a painted sprite has.
RgbaImage spriteImage();

// 19 x 1: 17 dark colours (channels 0 to 2, two of them twice) of which a
// median cut makes one colour twice.
RgbaImage repeatingCutImage();

// `width` x `height`: a grey ramp, grey 255 x / (width - 1) in column x.
RgbaImage greyRamp(uint32_t width, uint32_t height);

// The 24-bit colours (red in the low byte) of every pixel, rows from the top.
std::vector<uint32_t> colorsOf(const RgbaImage& image);

// The entry of `palette` nearest to `color` by a route of its own: every
// squared RGB distance, then the first of the smallest.
uint8_t nearestIndexByHand(const std::array<uint32_t, 16>& palette, uint32_t color);
