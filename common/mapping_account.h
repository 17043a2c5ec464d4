// How the colours of an image met the palette, for the account of a verbose
// run (run_reason.h): the distinct colours, how many pixels found their colour
// in the palette exactly, and the pixel whose colour moved farthest, with the
// distance in RGB space (the square root of the summed squared differences of
// red, green and blue: 0 for an exact match, at most 441.7).
//
// The tools gather it only in a verbose run: the lookup of a normal run does
// no more work than before.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "palette.h"

struct MappingAccount {
  std::unordered_set<uint32_t> colors;
  uint64_t pixels = 0;
  uint64_t exact = 0;
  uint32_t worstSquared = 0;  // the largest squared distance met
  int32_t worstX = 0;
  int32_t worstY = 0;
  uint32_t worstColor = 0;
  uint8_t worstIndex = 0;
  uint32_t worstEntryColor = 0;
};

// Counts the pixel at (x, y) of colour `color`, mapped to `index` of `palette`.
void countPixel(MappingAccount& account, const Palette& palette, uint32_t color, uint8_t index,
                int32_t x, int32_t y);

// One line: "W x H pixels, C distinct colours, E of P pixels mapped exactly,
// largest distance D at (X, Y): #rrggbb to entry I #rrggbb".
std::string describeMapping(const MappingAccount& account, int32_t width, int32_t height);

// "#rrggbb" of a colour (red in the low byte).
std::string colorText(uint32_t color);
