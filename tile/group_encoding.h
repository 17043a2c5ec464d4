// The four-plane group encoding shared by the picture tools and beastpack.
//
// Sixteen pixels of 4-bit colour indices become eight bytes: two per bit plane,
// plane 0 first, the leftmost pixel in the most significant bit. Byte 2p + h
// holds in bit 7 - j the plane-p bit of pixel 8h + j.
//
// The encoder packs the sixteen indices into eight bytes (an even column in
// the high nibble, the odd column in the low one) and then permutes the 64
// bits through kPlaneBitPermutation: output bit k takes packed bit T[k], bit n
// being bit n mod 8 of byte n div 8.
#pragma once

#include <array>
#include <cstdint>

constexpr int kGroupPixels = 16;
constexpr int kGroupBytes = 8;

inline constexpr std::array<uint8_t, 64> kPlaneBitPermutation = {
    24, 28, 16, 20, 8,  12, 0,  4,  56, 60, 48, 52, 40, 44, 32, 36, 25, 29, 17, 21, 9,  13,
    1,  5,  57, 61, 49, 53, 41, 45, 33, 37, 26, 30, 18, 22, 10, 14, 2,  6,  58, 62, 50, 54,
    42, 46, 34, 38, 27, 31, 19, 23, 11, 15, 3,  7,  59, 63, 51, 55, 43, 47, 35, 39,
};

// Encodes 16 colour indices (only their low four bits count), leftmost first.
void encodeGroup(const uint8_t indices[kGroupPixels], uint8_t out[kGroupBytes]);

// The inverse: the 16 colour indices (0 to 15) of an encoded group, leftmost
// first. Every group of eight bytes decodes, and encodes back to itself.
void decodeGroup(const uint8_t group[kGroupBytes], uint8_t indices[kGroupPixels]);
