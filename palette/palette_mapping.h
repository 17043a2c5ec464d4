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
#include "mapping_account.h"
#include "palette.h"

constexpr uint32_t kDistanceStep = 16;
extern const ColorTable kDistanceColors;

// Fills `indices` at the image's size, and `distances` and the account of a
// verbose run (mapping_account.h) when they are not null.
void mapToPalette(const DecodedImage& image, const Palette& palette, IndexGrid& indices,
                  IndexGrid* distances, MappingAccount* account);

// floor(sqrt(value)).
uint32_t integerSquareRoot(uint32_t value);
