// The test side's one reader and writer of four-plane groups, one plane bit
// at a time.
#include "planar_groups.h"

namespace {
// A group: 16 pixels in 8 bytes.
constexpr size_t kPixels = 16;
constexpr size_t kBytes = 8;
}  // namespace

// Column 9 is half 1, bit 6, so bit 6 of bytes 1, 3, 5 and 7 gives index bits 0 to 3.
uint8_t groupColumnIndex(const uint8_t* group, int column) {
  int half = column / 8, bit = 7 - column % 8;
  uint8_t index = 0;
  for (int plane = 0; plane < 4; ++plane)
    index |= static_cast<uint8_t>(((group[2 * plane + half] >> bit) & 1) << plane);
  return index;
}

std::vector<uint8_t> indicesFromPlanar(std::span<const uint8_t> data) {
  std::vector<uint8_t> indices;
  // Trailing bytes too few to make a whole group are ignored.
  for (size_t group = 0; group + kBytes <= data.size(); group += kBytes)
    for (int column = 0; column < static_cast<int>(kPixels); ++column)
      indices.push_back(groupColumnIndex(&data[group], column));
  return indices;
}

Bytes planarFromIndices(const std::vector<uint8_t>& indices) {
  Bytes out(indices.size() / kPixels * kBytes, 0);
  // out.size() * 2 counts the pixels of whole groups, so indices past the last full 16 are
  // dropped; out starts zeroed, so only set bits need ORing in.
  for (size_t pixel = 0; pixel < out.size() * 2; ++pixel) {
    size_t group = pixel / kPixels, half = (pixel % kPixels) / 8, bit = 7 - pixel % 8;
    for (int plane = 0; plane < 4; ++plane)
      if (indices[pixel] >> plane & 1)
        out[group * kBytes + 2 * plane + half] |= static_cast<uint8_t>(1 << bit);
  }
  return out;
}
