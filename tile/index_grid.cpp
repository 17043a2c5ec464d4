// Decoding rows of four-plane groups, one group of 16 pixels at a time.
#include "index_grid.h"

#include "group_encoding.h"

void packIndexPairs(const uint8_t* indices, uint32_t width, uint8_t* out) {
  uint32_t x = 0;
  // Stops with x at width - 1 on an odd width: width 5 ends with x = 4.
  for (; x + 1 < width; x += 2)
    out[x / 2] = static_cast<uint8_t>((indices[x] & 0x0F) << 4 | (indices[x + 1] & 0x0F));
  // The last index of an odd width sits alone in the high half; out[2] then holds index 4 and a
  // zero low half.
  if (x < width) out[x / 2] = static_cast<uint8_t>((indices[x] & 0x0F) << 4);
}

IndexGrid decodePlanarRows(const uint8_t* rows, uint32_t width, uint32_t height) {
  IndexGrid grid;
  grid.width = width;
  grid.height = height;
  grid.indices.resize(size_t{width} * height);
  // Groups run straight across row ends, since each row is a whole number of groups.
  const size_t groups = grid.indices.size() / kGroupPixels;
  for (size_t g = 0; g < groups; ++g)
    decodeGroup(rows + g * kGroupBytes, &grid.indices[g * kGroupPixels]);
  return grid;
}
