// The four-plane group layout read straight from its definition, for checking
// encoded pictures: byte 2p + h of an 8-byte group holds, in bit 7 - j, bit p
// of the colour index of pixel 8h + j of the group's 16 pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "tool_run.h"

// Encodes colour indices (a multiple of 16 of them, rows one after another).
inline Bytes planarFromIndices(const std::vector<uint8_t>& indices) {
  Bytes out(indices.size() / 2, 0);
  for (size_t pixel = 0; pixel < indices.size(); ++pixel) {
    size_t group = pixel / 16, h = (pixel % 16) / 8, j = pixel % 8;
    for (int p = 0; p < 4; ++p)
      if (indices[pixel] >> p & 1) out[group * 8 + 2 * p + h] |= static_cast<uint8_t>(0x80 >> j);
  }
  return out;
}

// Decodes groups back into colour indices, 16 per group.
inline std::vector<uint8_t> indicesFromPlanar(const Bytes& data) {
  std::vector<uint8_t> indices(data.size() * 2, 0);
  for (size_t pixel = 0; pixel < indices.size(); ++pixel) {
    size_t group = pixel / 16, h = (pixel % 16) / 8, j = pixel % 8;
    for (int p = 0; p < 4; ++p)
      if (data[group * 8 + 2 * p + h] & (0x80 >> j)) indices[pixel] |= static_cast<uint8_t>(1 << p);
  }
  return indices;
}
