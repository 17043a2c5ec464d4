// Converting decoded bitmaps into monster pictures: centring with colour-key
// margins, the group encoding, 8-bit indices cut to four bits, and the size
// and depth limits with their failure types.
#include "monster_picture.h"

#include <gtest/gtest.h>

#include "failures.h"
#include "planar_groups.h"

namespace {

// Builds an image of width × height indices, each set to fill; when either side is zero or
// negative the index vector stays empty, so the converter sees only the size fields.
DecodedImage indexedImage(int32_t width, int32_t height, int bitsPerPixel, uint8_t fill = 0) {
  DecodedImage image;
  image.width = width;
  image.height = height;
  image.bitsPerPixel = bitsPerPixel;
  if (width > 0 && height > 0) image.indices.assign(static_cast<size_t>(width) * height, fill);
  return image;
}

TEST(MonsterPicture, CentresTheImageBetweenColourKeyMargins) {
  // The stored width is the width rounded up to a multiple of 16, and the left margin is half the
  // padding rounded down. For example, width 1 pads 15 columns, giving 7 on the left and 8 on the
  // right.
  struct Case {
    int32_t width;
    uint32_t storedWidth;
    uint8_t margin;
  };
  // 20 wide: six key columns on each side; 13 wide: one on the left, two on
  // the right; 16 wide: none.
  for (Case c : {Case{20, 32, 6}, Case{13, 16, 1}, Case{16, 16, 0}, Case{1, 16, 7}}) {
    SCOPED_TRACE(c.width);
    DecodedImage image = indexedImage(c.width, 2, 4);
    // Values stay below 7, so no picture pixel equals the key 9 and any 9 in the output can only
    // come from a margin.
    for (size_t i = 0; i < image.indices.size(); ++i)
      image.indices[i] = static_cast<uint8_t>(i % 7);

    MonsterPicture picture = convertMonsterPicture(image, 9);
    EXPECT_EQ(picture.width, static_cast<uint32_t>(c.width));
    EXPECT_EQ(picture.height, 2u);
    EXPECT_EQ(picture.storedWidth, c.storedWidth);
    EXPECT_EQ(picture.rowBytes, c.storedWidth / 2);
    EXPECT_EQ(picture.margin, c.margin);
    // This holds only because the height is 2: dataSize is rowBytes × height = storedWidth / 2 ×
    // 2.
    EXPECT_EQ(picture.dataSize, static_cast<int32_t>(c.storedWidth));
    ASSERT_EQ(picture.data.size(), c.storedWidth);

    std::vector<uint8_t> expected;
    for (int32_t row = 0; row < 2; ++row)
      for (uint32_t col = 0; col < c.storedWidth; ++col) {
        // A column inside the picture maps back to source column col − margin; every other column
        // must hold the key.
        bool inside = col >= c.margin && col < c.margin + static_cast<uint32_t>(c.width);
        expected.push_back(inside ? image.indices[row * c.width + (col - c.margin)] : 9);
      }
    EXPECT_EQ(indicesFromPlanar(picture.data), expected);
  }
}

TEST(MonsterPicture, EncodesARowOfAllSixteenIndices) {
  DecodedImage image = indexedImage(16, 1, 4);
  for (uint8_t i = 0; i < 16; ++i) image.indices[i] = i;
  // Byte 2p + h holds plane p for half h. Bit 0 of 0..15 alternates, giving 0x55 for both halves;
  // bit 3 is clear for 0..7 and set for 8..15, giving 0x00 then 0xFF.
  EXPECT_EQ(bytesOf(convertMonsterPicture(image, 0).data),
            (Bytes{0x55, 0x55, 0x33, 0x33, 0x0F, 0x0F, 0x00, 0xFF}));
}

TEST(MonsterPicture, EightBitIndicesKeepTheirLowFourBits) {
  // 0x1C is 28, and its low four bits are 12.
  MonsterPicture picture = convertMonsterPicture(indexedImage(16, 1, 8, 0x1C), 0);
  EXPECT_EQ(indicesFromPlanar(picture.data), std::vector<uint8_t>(16, 12));
}

TEST(MonsterPicture, RefusesOtherDepthsAndSizesBeyondTheLimits) {
  enum class Outcome { Ok, NotPal, TooLarge, ZeroBuff };
  struct Case {
    int32_t width, height;
    int bitsPerPixel;
    Outcome outcome;
  };
  // Widths above 496 and heights above 255 are refused, negative sides count as too large, and a
  // zero side as an empty buffer. Depths other than 4 and 8 are refused first, as the 497 × 256 ×
  // 24 case shows.
  const Case cases[] = {
      {496, 1, 8, Outcome::Ok},      {497, 1, 8, Outcome::TooLarge},
      {1, 255, 4, Outcome::Ok},      {1, 256, 4, Outcome::TooLarge},
      {-1, 1, 8, Outcome::TooLarge}, {1, -1, 8, Outcome::TooLarge},
      {0, 1, 8, Outcome::ZeroBuff},  {1, 0, 4, Outcome::ZeroBuff},
      {1, 1, 1, Outcome::NotPal},    {1, 1, 24, Outcome::NotPal},
      {1, 1, 32, Outcome::NotPal},   {497, 256, 24, Outcome::NotPal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bitsPerPixel);
    DecodedImage image = indexedImage(c.width, c.height, c.bitsPerPixel);
    switch (c.outcome) {
      case Outcome::Ok: {
        MonsterPicture picture = convertMonsterPicture(image, 3);
        EXPECT_EQ(picture.data.size(), static_cast<size_t>(picture.dataSize));
        // Any accepted size must give data whose length equals both dataSize and rowBytes ×
        // height.
        EXPECT_EQ(picture.rowBytes * picture.height, picture.data.size());
        break;
      }
      case Outcome::NotPal: EXPECT_THROW(convertMonsterPicture(image, 0), FailNotPalPic); break;
      case Outcome::TooLarge: EXPECT_THROW(convertMonsterPicture(image, 0), FailTooLargePic); break;
      case Outcome::ZeroBuff: EXPECT_THROW(convertMonsterPicture(image, 0), FailZeroBuff); break;
    }
  }
}

TEST(MonsterPicture, A496PixelRowIsConvertedWhole) {
  DecodedImage image = indexedImage(496, 1, 8);
  // i × 7 wraps in uint8_t, so high bits appear that the converter must drop.
  for (size_t i = 0; i < image.indices.size(); ++i) image.indices[i] = static_cast<uint8_t>(i * 7);
  MonsterPicture picture = convertMonsterPicture(image, 0);
  // 496 is 31 groups of 16 pixels, so there is no padding and a row is 248 bytes.
  EXPECT_EQ(picture.rowBytes, 248u);
  EXPECT_EQ(picture.margin, 0);
  std::vector<uint8_t> expected;
  for (uint8_t index : image.indices) expected.push_back(index & 0x0F);
  EXPECT_EQ(indicesFromPlanar(picture.data), expected);
}

}  // namespace
