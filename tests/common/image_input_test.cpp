// Palette files, the colour octree and the mapping of decoded pictures.
#include <gtest/gtest.h>

#include "color_octree.h"
#include "decoded_image.h"
#include "fixtures.h"
#include "index_image.h"
#include "palette.h"

namespace {

std::vector<Rgb> sixteen(Rgb fill) { return std::vector<Rgb>(16, fill); }

bool loadBytes(const Bytes& bytes, Palette& palette) {
  TempDir dir;
  writeFile(dir / "p.pal", bytes);
  return loadPalette(dir / "p.pal", palette);
}

}  // namespace

TEST(Palette, ReadsTheFirstSixteenColours) {
  std::vector<Rgb> colors;
  for (uint32_t i = 0; i < 256; ++i) colors.push_back(rgb(i, 255 - i, i / 2));
  Palette palette;
  ASSERT_TRUE(loadBytes(makeRiffPalette(colors), palette));  // 1028-byte data chunk
  for (int i = 0; i < 16; ++i) EXPECT_EQ(palette.colors[i], colors[i]);
}

TEST(Palette, RefusesBadChunks) {
  std::vector<Rgb> colors = testPaletteColors();
  std::vector<Rgb> big(258, 0);
  Palette palette;
  palette.colors[3] = 77;
  EXPECT_FALSE(loadBytes(makeRiffPalette(big), palette));  // 1036-byte chunk
  EXPECT_FALSE(loadBytes(makeRiffPalette(colors, 16, 0x0301), palette));
  EXPECT_FALSE(loadBytes(makeRiffPalette(colors, 15), palette));
  EXPECT_FALSE(loadBytes(makeRiffPalette(colors, 257), palette));
  // A data chunk too short for sixteen entries.
  EXPECT_FALSE(loadBytes(makeRiffPalette(std::vector<Rgb>(15, 0), 16), palette));
  // Truncated files.
  Bytes whole = makeRiffPalette(colors);
  for (size_t n = 0; n < whole.size(); ++n)
    EXPECT_FALSE(loadBytes(Bytes(whole.begin(), whole.begin() + n), palette)) << n;
  EXPECT_EQ(palette.colors[3], 77u);  // untouched by every failure
}

TEST(Palette, FindsChunksPastOthersAndIgnoresTheFormType) {
  Bytes data = makeRiffPalette(testPaletteColors());
  // Put a "JUNK" chunk (odd size, with its fill byte) before the RIFF chunk
  // and another inside it before "data", and change the form type.
  Bytes file = {'J', 'U', 'N', 'K', 3, 0, 0, 0, 1, 2, 3, 0};
  Bytes riff(data.begin(), data.begin() + 12);
  riff[8] = 'X';
  Bytes inner = {'i', 'n', 'f', 'o', 1, 0, 0, 0, 9, 0};
  riff.insert(riff.end(), inner.begin(), inner.end());
  riff.insert(riff.end(), data.begin() + 12, data.end());
  uint32_t riffSize = static_cast<uint32_t>(riff.size() - 8);
  for (int i = 0; i < 4; ++i) riff[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
  file.insert(file.end(), riff.begin(), riff.end());
  Palette palette;
  ASSERT_TRUE(loadBytes(file, palette));
  EXPECT_EQ(palette.colors[15], testPaletteColors()[15]);
}

TEST(Palette, RealPaletteFiles) {
  const std::string dir = std::string(TARNWICK_TESTDATA_DIR) + "/palettes";
  if (!fileExists(dir)) GTEST_SKIP() << "no shared test data at " << dir;
  Palette small, large;
  ASSERT_TRUE(loadPalette(dir + "/cyotek/sample.pal", small));
  EXPECT_EQ(small.colors[0], rgb(0, 0, 0));
  EXPECT_EQ(small.colors[1], rgb(157, 157, 157));
  EXPECT_EQ(small.colors[14], rgb(49, 162, 242));
  EXPECT_EQ(small.colors[15], rgb(178, 220, 239));
  ASSERT_TRUE(loadPalette(dir + "/colorpalettecodable/sample.pal", large));
  EXPECT_EQ(large.colors[0], rgb(0, 0, 0));
}

TEST(ColorOctree, LookupFollowsTheMostSignificantBits) {
  auto build = [](const std::vector<Rgb>& colors) {
    ColorOctree tree;
    for (size_t i = 0; i < colors.size(); ++i) tree.insertColor(colors[i], static_cast<uint8_t>(i));
    return tree;
  };
  // Colour 0 black, 1 white, the rest black again: (200, 10, 10) takes the
  // red-flipped branch of black on level 0, and the last black wins.
  std::vector<Rgb> blackWhite = sixteen(rgb(0, 0, 0));
  blackWhite[1] = rgb(255, 255, 255);
  EXPECT_EQ(build(blackWhite).lookupColor(rgb(200, 10, 10)), 15);
  EXPECT_EQ(build(blackWhite).lookupColor(rgb(250, 250, 250)), 1);

  // An exact colour always finds itself, even beside a near twin.
  std::vector<Rgb> twins = testPaletteColors();
  twins[7] = twins[0] ^ 1;
  EXPECT_EQ(build(twins).lookupColor(twins[0]), 0);
  EXPECT_EQ(build(twins).lookupColor(twins[7]), 7);

  EXPECT_EQ(build(sixteen(rgb(9, 9, 9))).lookupColor(rgb(200, 100, 0)), 15);
  EXPECT_EQ(ColorOctree().lookupColor(rgb(1, 2, 3)), 0);
}

TEST(IndexImage, MapsWithinLimitsOnly) {
  struct Case {
    int32_t width, height;
    int bits;
    bool accepted;
  } cases[] = {
      {320, 1, 24, true}, {321, 1, 24, false}, {1, 1000, 8, true}, {1, 1001, 8, false},
      {2, 2, 1, true},    {2, 2, 4, true},     {2, 2, 32, true},   {2, 2, 16, false},
      {0, 5, 24, false},
  };
  for (const Case& c : cases) {
    DecodedImage decoded;
    decoded.width = c.width;
    decoded.height = c.height;
    decoded.bitsPerPixel = c.bits;
    decoded.colors.assign(static_cast<size_t>(c.width) * c.height, rgb(16, 239, 8));
    IndexImage image;
    for (int i = 0; i < 16; ++i) image.palette.colors[i] = testPaletteColors()[i];
    EXPECT_EQ(mapDecodedImage(decoded, image), c.accepted) << c.width << "x" << c.height << "@" << c.bits;
    if (c.accepted) {
      EXPECT_EQ(image.indexAt(c.width - 1, c.height - 1), 1);
    }
  }
}

TEST(IndexImage, FirstPixelIsTopLeftAndLastIsBottomRight) {
  DecodedImage decoded;
  decoded.width = 3;
  decoded.height = 2;
  decoded.bitsPerPixel = 24;
  std::vector<Rgb> colors = testPaletteColors();
  decoded.colors = {colors[4], colors[1], colors[1], colors[1], colors[1], colors[9]};
  IndexImage image;
  for (int i = 0; i < 16; ++i) image.palette.colors[i] = colors[i];
  ASSERT_TRUE(mapDecodedImage(decoded, image));
  EXPECT_EQ(image.pixels.data[0], 4);
  EXPECT_EQ(image.pixels.data[image.size - 1], 9);
  EXPECT_EQ(IndexImage().indexAt(0, 0), 0);
}
