// The four-plane group encoding: the permutation table against the group
// layout, and the encoder against a direct plane-by-plane reading of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "group_encoding.h"
#include "planar_groups.h"

namespace {

using Group = std::array<uint8_t, kGroupBytes>;

Group encode(const std::array<uint8_t, kGroupPixels>& indices) {
  Group out{};
  encodeGroup(indices.data(), out.data());
  return out;
}

}  // namespace

// Output bit k (bit k % 8 of byte 2p + h) holds the plane-p bit of column
// c = 8h + 7 - k % 8; in the packed group that bit is bit p of the high
// nibble (even c) or low nibble (odd c) of byte c / 2.
TEST(GroupEncoding, PermutationTableFollowsTheGroupLayout) {
  for (int k = 0; k < 64; ++k) {
    int byte = k / 8, plane = byte / 2, half = byte % 2;
    int column = 8 * half + 7 - k % 8;
    int packedBit = 8 * (column / 2) + (column % 2 == 0 ? 4 : 0) + plane;
    EXPECT_EQ(kPlaneBitPermutation[k], packedBit) << "output bit " << k;
  }
  std::array<uint8_t, 64> sorted = kPlaneBitPermutation;
  std::sort(sorted.begin(), sorted.end());
  for (int n = 0; n < 64; ++n) EXPECT_EQ(sorted[n], n);
}

// Both the encoder and the direct reading move single bits, so agreeing on
// every one-bit input (each plane of each column alone) and on the empty
// group means agreeing on every group.
TEST(GroupEncoding, AgreesWithTheDirectPlaneReadingOnEveryBit) {
  EXPECT_EQ(encode({}), Group{});
  for (int column = 0; column < kGroupPixels; ++column) {
    for (int plane = 0; plane < 4; ++plane) {
      std::array<uint8_t, kGroupPixels> indices{};
      indices[column] = static_cast<uint8_t>(1 << plane);
      Group out = encode(indices);
      for (int c = 0; c < kGroupPixels; ++c)
        EXPECT_EQ(groupColumnIndex(out.data(), c), c == column ? indices[column] : 0)
            << "column " << column << " plane " << plane << " read at " << c;
      EXPECT_EQ(std::count_if(out.begin(), out.end(), [](uint8_t b) { return b != 0; }), 1);
    }
  }
}

TEST(GroupEncoding, KnownGroups) {
  struct Case {
    const char* name;
    std::array<uint8_t, kGroupPixels> indices;
    Group bytes;
  };
  const Case cases[] = {
      {"0 to 15",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       {0x55, 0x55, 0x33, 0x33, 0x0F, 0x0F, 0x00, 0xFF}},
      {"all 15",
       {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15},
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"all 0", {}, {}},
      {"high bits ignored",
       {0xF0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE,
        0xFF},
       {0x55, 0x55, 0x33, 0x33, 0x0F, 0x0F, 0x00, 0xFF}},
      {"one pixel of 5 at the left", {5}, {0x80, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(encode(c.indices), c.bytes) << c.name;
}

// The encoder against the permutation itself, bit by bit, on random groups
// (all eight bits of every index set at random: only the low four count).
TEST(GroupEncoding, MovesTheBitsThePermutationTableNames) {
  std::mt19937 random(23);
  for (int round = 0; round < 20000; ++round) {
    std::array<uint8_t, kGroupPixels> indices{};
    for (uint8_t& index : indices) index = static_cast<uint8_t>(random());
    uint8_t packed[kGroupBytes];
    for (int i = 0; i < kGroupBytes; ++i)
      packed[i] =
          static_cast<uint8_t>(((indices[2 * i] & 0x0F) << 4) | (indices[2 * i + 1] & 0x0F));
    Group expected{};
    for (int k = 0; k < 64; ++k) {
      const int source = kPlaneBitPermutation[k];
      expected[k / 8] |=
          static_cast<uint8_t>(((packed[source / 8] >> (source % 8)) & 1) << (k % 8));
    }
    ASSERT_EQ(encode(indices), expected) << "round " << round;
  }
}
