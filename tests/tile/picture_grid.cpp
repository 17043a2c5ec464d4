// Decoding picture files for the tests, group by group.
#include "picture_grid.h"

#include <gtest/gtest.h>

// Reads the stored width as a little-endian 32-bit value from the first four bytes, then treats
// the rest as rows of width / 2 bytes, each 16-column group taking 8 bytes. On a bad header or
// length it records a non-fatal test failure and returns the grid as filled so far.
PictureGrid readPicture(const Bytes& file) {
  PictureGrid grid;
  if (file.size() < 4) {
    ADD_FAILURE() << "picture file of " << file.size() << " bytes";
    return grid;
  }
  // The top byte is widened before its 24-bit shift so that a value of 0x80 or more does not shift
  // into an int's sign bit.
  grid.width = file[0] | file[1] << 8 | file[2] << 16 | static_cast<uint32_t>(file[3]) << 24;
  size_t rowBytes = grid.width / 2;
  // Checking the width first keeps rowBytes nonzero before the modulo.
  if (grid.width == 0 || grid.width % 16 != 0 || (file.size() - 4) % rowBytes != 0) {
    ADD_FAILURE() << "stored width " << grid.width << " with " << file.size() << " bytes";
    return grid;
  }
  grid.rows = static_cast<uint32_t>((file.size() - 4) / rowBytes);
  for (uint32_t y = 0; y < grid.rows; ++y) {
    for (uint32_t x = 0; x < grid.width; ++x) {
      // For example, column 37 of a 48-column row lies in group 2, 16 bytes into the row, at
      // column 5 of that group.
      const uint8_t* group = &file[4 + y * rowBytes + (x / 16) * 8];
      grid.indices.push_back(groupColumnIndex(group, static_cast<int>(x % 16)));
    }
  }
  return grid;
}

PictureGrid placedImage(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                        uint32_t storedWidth, uint32_t offset) {
  PictureGrid grid{storedWidth, static_cast<uint32_t>(height), {}};
  for (int32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < storedWidth; ++x) {
      // Widened to 64 bits so that a large offset cannot wrap x + offset back inside the image.
      uint64_t source = uint64_t{x} + offset;
      grid.indices.push_back(source < static_cast<uint64_t>(width)
                                 ? indices[static_cast<size_t>(y) * width + source] & 0x0F
                                 : 0);
    }
  }
  return grid;
}

std::vector<uint8_t> patternIndices(int32_t width, int32_t height) {
  std::vector<uint8_t> indices;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      indices.push_back(static_cast<uint8_t>((3 * x + 5 * y + 1) % 16));
  return indices;
}
