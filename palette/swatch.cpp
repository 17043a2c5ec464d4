// The index grid of the swatch picture.
#include "swatch.h"

IndexGrid swatchGrid() {
  IndexGrid grid;
  grid.width = kSwatchColumns * kSwatchCell;
  // 16 colours in kSwatchColumns columns give 4 rows of cells, so 64 pixels tall with cells of 16.
  grid.height = (16 / kSwatchColumns) * kSwatchCell;
  grid.indices.resize(size_t{grid.width} * grid.height);
  for (uint32_t y = 0; y < grid.height; ++y)
    for (uint32_t x = 0; x < grid.width; ++x)
      grid.indices[size_t{y} * grid.width + x] =
          static_cast<uint8_t>(y / kSwatchCell * kSwatchColumns + x / kSwatchCell);
  return grid;
}
