// Reading picture files back into colour indices for the tests, straight from
// the group layout (byte 2p + h of a group holds in bit 7 - j the plane-p bit
// of column 8h + j), independent of the encoder's pack-and-permute method.
#pragma once

#include <cstdint>
#include <vector>

#include "tool_run.h"

// A picture as a grid of colour indices: `width` columns, `rows` rows.
struct PictureGrid {
  uint32_t width = 0;
  uint32_t rows = 0;
  std::vector<uint8_t> indices;  // row-major, top row first

  bool operator==(const PictureGrid&) const = default;
};

// Colour index of column c (0-15) of an 8-byte group.
uint8_t groupColumnIndex(const uint8_t* group, int column);

// Decodes a whole picture file: the stored width, then the rows. A file whose
// length is not a whole number of rows fails the current test.
PictureGrid readPicture(const Bytes& file);

// The grid that a picture of the image should show with the given stored
// width and column offset: image column x + offset in column x while that is
// inside the image, index 0 everywhere else.
PictureGrid placedImage(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                        uint32_t storedWidth, uint32_t offset);

// A test pattern in which neighbouring columns and rows differ.
std::vector<uint8_t> patternIndices(int32_t width, int32_t height);
