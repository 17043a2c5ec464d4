// Mapping a decoded image to palette indices with the suite's own colour
// lookup (ColorOctree, the 16 colours inserted in index order, as tilegen
// does), and measuring how far each pixel moved: the distance between its
// colour and the colour of the index it got, sqrt(dr^2 + dg^2 + db^2), rounded
// down.
//
// The distance picture marks each pixel with one of 16 indices:
//
// | index | pixel                          | colour of kDistanceColors |
// |-------|--------------------------------|---------------------------|
// | 0     | colour exactly in the palette  | black                     |
// | 1-14  | distance 16 (i-1) to 16 i - 1  | blue through green and    |
// |       |                                | yellow to orange          |
// | 15    | distance 224 or more           | red                       |
#pragma once

#include <array>
#include <cstdint>

#include "decoded_image.h"
#include "index_grid.h"
#include "palette.h"

constexpr uint32_t kDistanceStep = 16;
extern const ColorTable kDistanceColors;

struct MappingAccount {
  uint64_t pixels = 0;
  uint64_t exactPixels = 0;
  uint32_t distinctColors = 0;
  uint32_t largestDistance = 0;  // of the first pixel (rows from the top) that moved furthest
  uint32_t largestX = 0;
  uint32_t largestY = 0;
  uint32_t largestColor = 0;
  uint8_t largestIndex = 0;
};

// Fills `indices` (and `distances`, when not null) at the image's size.
MappingAccount mapToPalette(const DecodedImage& image, const Palette& palette, IndexGrid& indices,
                            IndexGrid* distances);

// floor(sqrt(value)).
uint32_t integerSquareRoot(uint32_t value);
