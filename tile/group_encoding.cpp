// Encoding packs two pixels per byte and permutes the bits through the table;
// decoding reads each pixel's four plane bits straight from the group layout.
#include "group_encoding.h"

void encodeGroup(const uint8_t indices[kGroupPixels], uint8_t out[kGroupBytes]) {
  uint8_t packed[kGroupBytes];
  for (int i = 0; i < kGroupBytes; ++i)
    packed[i] = static_cast<uint8_t>(((indices[2 * i] & 0x0F) << 4) | (indices[2 * i + 1] & 0x0F));
  for (int byte = 0; byte < kGroupBytes; ++byte) {
    uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit) {
      int source = kPlaneBitPermutation[8 * byte + bit];
      value |= static_cast<uint8_t>(((packed[source / 8] >> (source % 8)) & 1) << bit);
    }
    out[byte] = value;
  }
}

void decodeGroup(const uint8_t group[kGroupBytes], uint8_t indices[kGroupPixels]) {
  for (int column = 0; column < kGroupPixels; ++column) {
    const int half = column / 8, bit = 7 - column % 8;
    uint8_t index = 0;
    for (int plane = 0; plane < 4; ++plane)
      index |= static_cast<uint8_t>(((group[2 * plane + half] >> bit) & 1) << plane);
    indices[column] = index;
  }
}
