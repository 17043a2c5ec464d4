// Encoding packs two pixels per byte and permutes the bits through the table;
// decoding reads each pixel's four plane bits straight from the group layout.
#include "group_encoding.h"

// Byte 2p + h takes the plane-p bits of pixels 8h .. 8h + 7, the first pixel
// in bit 7. With the eight pixels of a half in the eight bytes of a 64-bit
// word (pixel j in byte j), masking bit p of every byte leaves bit 8j for
// pixel j; multiplying by the sum of 2^(9k) moves it to bit 63 - j without
// any carry (all products 8j + 9k differ), so the top byte is the output.
// The result is the bit permutation of kPlaneBitPermutation, which the tests
// hold it to.
void encodeGroup(const uint8_t indices[kGroupPixels], uint8_t out[kGroupBytes]) {
  for (int half = 0; half < 2; ++half) {
    uint64_t pixels = 0;
    for (int j = 0; j < 8; ++j) pixels |= uint64_t{indices[8 * half + j]} << (8 * j);
    for (int plane = 0; plane < 4; ++plane) {
      const uint64_t bits = (pixels >> plane) & 0x0101010101010101u;
      out[2 * plane + half] = static_cast<uint8_t>((bits * 0x8040201008040201u) >> 56);
    }
  }
}

// Decoding runs the other way: a plane byte copied into all eight bytes of a
// word and masked with bit 7 - j in byte j leaves each byte 0 or a single
// bit; adding 0x7F to every byte (no carry can leave a byte) sets its bit 7
// exactly when that bit was there, which shifts down to 0 or 1 per pixel.
void decodeGroup(const uint8_t group[kGroupBytes], uint8_t indices[kGroupPixels]) {
  constexpr uint64_t kEveryByte = 0x0101010101010101u;
  constexpr uint64_t kBitPerByte = 0x0102040810204080u;  // bit 7 - j in byte j
  for (int half = 0; half < 2; ++half) {
    uint64_t pixels = 0;
    for (int plane = 0; plane < 4; ++plane) {
      const uint64_t picked = (group[2 * plane + half] * kEveryByte) & kBitPerByte;
      pixels |= (((picked + 0x7F * kEveryByte) >> 7) & kEveryByte) << plane;
    }
    for (int j = 0; j < 8; ++j) indices[8 * half + j] = static_cast<uint8_t>(pixels >> (8 * j));
  }
}
