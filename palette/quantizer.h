// palgen's quantizer: the 16 colours for a picture of more colours, chosen
// for the pictures the tools make with them (ColorOctree's lookup) and for a
// nearest-colour mapping alike. The method is told at the top of
// quantizer.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "median_cut.h"

// The work of each step; quantizePalette uses the defaults. A step given 0
// rounds is left out (all 0: the median cut of the working set).
struct QuantizerSteps {
  size_t workingColors = 4096;  // cells of the working histogram, at most
  int meansRounds = 64;         // Lloyd rounds on the nearest error, at most
  int swapRounds = 8;           // swaps on the nearest error, at most
  int jointRounds = 64;         // Lloyd rounds on the objective, at most
  int searchSweeps = 4;         // sweeps of the boundary search, at most
  int lowestSearchBit = 2;      // the finest boundary tried: multiples of 4
  int jointSwapRounds = 8;      // swaps on the objective, at most
  uint64_t nearestWeight = 2;   // the objective: nearestWeight x nearest
  uint64_t lookupWeight = 1;    //   + lookupWeight x lookup error
};

// The colours of `histogram` merged into at most `limit` cells: colours that
// agree but for their lowest bits (the fewest bits that give at most `limit`
// cells), each cell the pixel-weighted mean of its colours (rounded half up)
// with their pixel count; sorted by colour. The histogram itself when it
// holds at most `limit` colours.
std::vector<ColorCount> workingHistogram(const std::vector<ColorCount>& histogram, size_t limit);

// `wanted` (at most 16; more count as 16) distinct colours for `histogram`
// (colour-sorted, as colorHistogram gives), ordered by brightness as
// medianCut orders them. A histogram of at most `wanted` colours gives
// exactly its colours.
std::vector<uint32_t> quantizePalette(const std::vector<ColorCount>& histogram, size_t wanted,
                                      const QuantizerSteps& steps = QuantizerSteps{});
