// Reading picture files back into grids of colour indices for the tests,
// through the test side's own group decoder (planar_groups.h), and the grids
// the picture tools should make of an image.
#pragma once

#include <cstdint>
#include <vector>

#include "planar_groups.h"
#include "tool_run.h"

// A picture as a grid of colour indices: `width` columns, `rows` rows.
struct PictureGrid {
  uint32_t width = 0;
  uint32_t rows = 0;
  std::vector<uint8_t> indices;  // row-major, top row first

  bool operator==(const PictureGrid&) const = default;
};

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
