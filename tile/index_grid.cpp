// Decoding rows of four-plane groups, one group of 16 pixels at a time.
#include "index_grid.h"

#include "group_encoding.h"

IndexGrid decodePlanarRows(const uint8_t* rows, uint32_t width, uint32_t height) {
  IndexGrid grid;
  grid.width = width;
  grid.height = height;
  grid.indices.resize(size_t{width} * height);
  const size_t groups = grid.indices.size() / kGroupPixels;
  for (size_t g = 0; g < groups; ++g)
    decodeGroup(rows + g * kGroupBytes, &grid.indices[g * kGroupPixels]);
  return grid;
}
