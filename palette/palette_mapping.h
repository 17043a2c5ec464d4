// Mapping a decoded image to palette indices, and measuring how far each
// pixel moved: the distance between its colour and the colour of the index it
// got, sqrt(dr^2 + dg^2 + db^2), rounded down. Three mappings:
//
// | mapping | each pixel gets                                                  |
// |---------|------------------------------------------------------------------|
// | Lookup  | the suite's own colour lookup (ColorOctree, the 16 colours       |
// |         | inserted in index order), the index tilegen gives                |
// | Nearest | the entry at the smallest squared RGB distance; ties go to the   |
// |         | lower index                                                      |
// | Dither  | Floyd-Steinberg error diffusion: the nearest entry (as Nearest)  |
// |         | to its colour plus the error carried to it, which it passes on:  |
// |         | 7/16 ahead in its row, 3/16, 5/16 and 1/16 to the row below      |
// |         | (behind, under, ahead). Rows are walked from the left and from   |
// |         | the right in turn (serpentine), starting from the left at the    |
// |         | top; errors are kept in sixteenths and added rounded half up;    |
// |         | a channel plus its error is held to 0-255. All of it is integer  |
// |         | arithmetic, so the result is the same on every system.           |
//
// Nearest and Dither give only palette colours: read back by tilegen (the
// lookup gives a palette colour its own entry), the picture keeps its
// indices, unless the palette repeats a colour (the lookup gives the highest
// of its entries, the mappings the lowest).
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

enum class PaletteMapping { Lookup, Nearest, Dither };

// Fills `indices` at the image's size, and `distances` and the account of a
// verbose run (mapping_account.h) when they are not null; both measure each
// pixel's own colour against the colour of its entry.
void mapToPalette(const DecodedImage& image, const Palette& palette, IndexGrid& indices,
                  IndexGrid* distances, MappingAccount* account,
                  PaletteMapping mapping = PaletteMapping::Lookup);

// The entry nearest to `color`, as the Nearest mapping takes it.
uint8_t nearestEntry(const Palette& palette, uint32_t color);

// floor(sqrt(value)).
uint32_t integerSquareRoot(uint32_t value);
