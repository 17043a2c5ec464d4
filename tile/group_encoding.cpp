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
