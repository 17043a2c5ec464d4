// The group decoding, the picture file reader and the two bitmap writers of
// the exposers, in process.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "bitmap4.h"
#include "bmp_reader.h"
#include "group_encoding.h"
#include "palette_png.h"
#include "picture_file.h"
#include "picture_grid.h"
#include "picture_reader.h"

namespace {

// Each colour's red is i * 16 + 1, so every red is distinct and colour 5 can be found by its red
// of 81 in the PNG palette.
ColorTable distinctColors() {
  ColorTable colors{};
  for (uint32_t i = 0; i < 16; ++i) colors[i] = makeColor(i * 16 + 1, 200 - i * 7, i * i);
  return colors;
}

}  // namespace

TEST(GroupDecoding, KnownGroups) {
  // These are the eight bytes the encoder tests give for indices 0 to 15 in order.
  const uint8_t ramp[8] = {0x55, 0x55, 0x33, 0x33, 0x0F, 0x0F, 0x00, 0xFF};
  uint8_t indices[16];
  decodeGroup(ramp, indices);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(indices[i], i);

  // The top bits of bytes 0 and 4 are planes 0 and 2 of the leftmost column, so that column is 1 +
  // 4 = 5.
  const uint8_t first5[8] = {0x80, 0, 0, 0, 0x80, 0, 0, 0};
  decodeGroup(first5, indices);
  EXPECT_EQ(indices[0], 5);
  for (int i = 1; i < 16; ++i) EXPECT_EQ(indices[i], 0);
}

// Random bytes must decode to indices below 16 that match the column reader, and encoding them
// again must give back the same eight bytes.
TEST(GroupDecoding, InverseOfTheEncodingBothWays) {
  std::mt19937 random(11);
  for (int round = 0; round < 20000; ++round) {
    uint8_t group[8], indices[16], again[8];
    for (uint8_t& b : group) b = static_cast<uint8_t>(random());
    decodeGroup(group, indices);
    for (int i = 0; i < 16; ++i) {
      ASSERT_LT(indices[i], 16);
      ASSERT_EQ(indices[i], groupColumnIndex(group, i));
    }
    encodeGroup(indices, again);
    ASSERT_EQ(std::vector<uint8_t>(group, group + 8), std::vector<uint8_t>(again, again + 8));
  }
}

TEST(PictureReader, WholeRowsOfAValidWidth) {
  struct Case {
    uint32_t stored;
    size_t dataBytes;
    bool ok;
  };
  // A case succeeds only when the stored width is a nonzero multiple of 16 up to 1024 and the data
  // is a nonzero whole number of rows of stored / 2 bytes; {32, 24} fails because 24 is not a
  // whole number of 16-byte rows.
  const Case cases[] = {
      {16, 8, true},  {16, 16, true},  {1024, 512, true},  {1008, 504 * 3, true},   {16, 0, false},
      {16, 7, false}, {16, 9, false},  {32, 24, false},    {0, 8, false},           {8, 8, false},
      {15, 8, false}, {17, 16, false}, {1040, 520, false}, {0x80000010u, 8, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = {
        static_cast<uint8_t>(c.stored), static_cast<uint8_t>(c.stored >> 8),
        static_cast<uint8_t>(c.stored >> 16), static_cast<uint8_t>(c.stored >> 24)};
    file.resize(4 + c.dataBytes, 0xA5);
    IndexGrid grid;
    // Set beforehand so that a failing decode can be seen to leave the grid untouched.
    grid.width = 77;
    EXPECT_EQ(decodePictureFile(file.data(), file.size(), grid), c.ok)
        << c.stored << " " << c.dataBytes;
    if (c.ok) {
      EXPECT_EQ(grid.width, c.stored);
      EXPECT_EQ(grid.height, c.dataBytes / (c.stored / 2));
      EXPECT_EQ(grid.indices.size(), size_t{grid.width} * grid.height);
    } else {
      EXPECT_EQ(grid.width, 77u) << "unchanged on failure";
    }
  }
  uint8_t three[3] = {16, 0, 0};
  IndexGrid grid;
  EXPECT_FALSE(decodePictureFile(three, 3, grid));
}

TEST(PictureReader, CapIsTheGeneratorsBuffer) {
  std::vector<uint8_t> file = {16, 0, 0, 0};
  // The resize sets the whole file, header included, to 102396 bytes: 102392 bytes of data make
  // 12799 rows of 8. One more row brings it to 102404 bytes, over the buffer, and is refused.
  file.resize(kPictureFileBufferSize - 4, 0x3C);  // 12799 rows
  IndexGrid grid;
  ASSERT_TRUE(decodePictureFile(file.data(), file.size(), grid));
  EXPECT_EQ(grid.height, 12799u);
  file.resize(file.size() + 8);
  EXPECT_FALSE(decodePictureFile(file.data(), file.size(), grid));
}

TEST(Bitmap4, OddWidthsArePaddedToWholeWords) {
  // The writer takes any width; rows are padded to four bytes.
  for (uint32_t width = 1; width <= 33; ++width) {
    IndexGrid grid{width, 3, {}};
    for (uint32_t i = 0; i < width * 3; ++i) grid.indices.push_back(static_cast<uint8_t>(i % 16));
    std::vector<uint8_t> file = buildBitmap4(grid, distinctColors());
    DecodedImage image;
    ASSERT_TRUE(decodeBmp(file.data(), file.size(), image)) << width;
    EXPECT_EQ(image.bitsPerPixel, 4);
    EXPECT_EQ(image.indices, grid.indices) << width;
    // 118 is the 14-byte file header, the 40-byte info header and 16 four-byte palette entries. A
    // row of w 4-bit pixels takes (w + 7) / 8 * 4 bytes, so width 9 takes 8 bytes.
    EXPECT_EQ(file.size(), 118 + 3 * ((width + 7) / 8 * 4));
  }
}

TEST(PalettePng, HeaderAndPalette) {
  IndexGrid grid{3, 2, {1, 2, 3, 4, 5, 6}};
  std::vector<uint8_t> file;
  ASSERT_TRUE(buildPalettePng(grid, distinctColors(), file));
  // PNG signature, then IHDR of length 13: width 3, height 2, bit depth 4, colour type 3
  // (indexed), and zero compression, filter and interlace.
  const std::vector<uint8_t> start = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D',
                                      'R', 0,  0,  0,  3,  0,  0,  0,  2, 4, 3, 0,  0,   0};
  ASSERT_GT(file.size(), start.size());
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + start.size()), start);
  // PLTE follows the 4-byte CRC of IHDR: 48 bytes of red, green, blue.
  const size_t plte = start.size() + 4;
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + plte, file.begin() + plte + 8),
            (std::vector<uint8_t>{0, 0, 0, 48, 'P', 'L', 'T', 'E'}));
  // Entry 5 starts 15 bytes into the palette data, after the chunk's 8-byte length and type.
  EXPECT_EQ(file[plte + 8 + 3 * 5], 5 * 16 + 1);  // red of colour 5
  // An empty IEND chunk always carries this same CRC.
  const std::vector<uint8_t> end = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  EXPECT_EQ(std::vector<uint8_t>(file.end() - 12, file.end()), end);
}
