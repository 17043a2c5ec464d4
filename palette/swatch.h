// A palette as a picture: 16 squares of kSwatchCell x kSwatchCell pixels in a
// 4 x 4 grid, colour i at column i mod 4 and row i div 4 (index 0 at the
// top left), written as a palette PNG or a 4-bit BMP whose pixel values are
// the indices themselves.
#pragma once

#include <cstdint>

#include "index_grid.h"

constexpr uint32_t kSwatchCell = 16;
constexpr uint32_t kSwatchColumns = 4;

IndexGrid swatchGrid();
