// The start of palgen's quantizer (quantizer.h): median cut on 8-bit red,
// green and blue, weighted by pixel counts, in integer arithmetic with fixed
// tie-breaks, so the same picture gives the same palette on every system.
//
// 1. The histogram: every distinct colour with its pixel count, sorted by the
//    colour's 24-bit value (red in the low byte).
// 2. One box holds every colour. While there are fewer boxes than wanted:
//    a. Of the boxes with more than one colour, take the one with the largest
//       pixel count x extent, where the extent is the range (max - min) of its
//       widest channel; ties go to the box made first.
//    b. Its widest channel is the one with the largest range; ties go to
//       green, then red, then blue.
//    c. Sort its colours by that channel, ties by the 24-bit value, and cut
//       after the first colour at which the running pixel count reaches half
//       the box's count (rounded up), keeping at least one colour on each side.
//       The lower part keeps the box's place; the upper part is a new box.
//    No box with more than one colour left: stop early.
// 3. Each box's colour is the pixel-weighted mean of each channel, rounded
//    half up: (sum + count / 2) / count.
// 4. The colours are ordered by brightness 299 R + 587 G + 114 B (darkest
//    first), ties by the 24-bit value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ColorCount {
  uint32_t color;  // red in bits 0-7, green 8-15, blue 16-23
  uint64_t count;
};

// The distinct colours of `count` pixels (low 24 bits) with their counts,
// sorted by colour.
std::vector<ColorCount> colorHistogram(const uint32_t* colors, size_t count);

// At most `wanted` colours for `histogram` (which is not empty), by the steps
// above.
std::vector<uint32_t> medianCut(const std::vector<ColorCount>& histogram, size_t wanted);

// Orders colours as step 4 does: by brightness, darkest first.
void sortByBrightness(std::vector<uint32_t>& colors);
