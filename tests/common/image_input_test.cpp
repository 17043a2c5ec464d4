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

TEST(Palette, IgnoresTheEntryFlags) {
  const std::vector<Rgb> colors = testPaletteColors();
  const uint32_t flags[] = {0x01, 0x02, 0x04, 0xFF};
  std::vector<Rgb> flagged;
  for (size_t i = 0; i < colors.size(); ++i) flagged.push_back(colors[i] | flags[i % 4] << 24);
  Palette palette;
  ASSERT_TRUE(loadBytes(makeRiffPalette(flagged), palette));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(palette.colors[i], colors[i]) << i;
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

// Near colours, each decided by one probe of the lookup. On the level where
// the query leaves the palette's path it would take slot c (4 x blue bit + 2 x
// green bit + red bit); the lookup probes c, c^1 (red flipped), c^2 (green),
// c^3 (green and red), c^4 (blue), c^5 (blue and red), c^6 (blue and green),
// c^7 (all three) and keeps the first slot that holds something. Each palette
// fills exactly the slots c^j, ..., c^7 for the probe c^j under test, so any
// other probing order reaches a later slot first. All palette colours agree
// with the query above the deciding level, and below it every slot holds one
// colour, whose index is the answer.
TEST(ColorOctree, EachProbeDecidesANearColour) {
  struct Case {
    const char* probe;
    std::vector<Rgb> palette;  // inserted with indices 0, 1, ...
    Rgb query;
    int expected;
  } cases[] = {
      // Level 0 (bit 7), query slot 5 (blue and red set), all eight slots
      // filled. Probe c^0 decides: slot 5, (C0, 40, C0), index 2.
      {"c^0, exact",
       {rgb(0xC0, 0xC0, 0xC0), rgb(0x40, 0xC0, 0xC0), rgb(0xC0, 0x40, 0xC0), rgb(0x40, 0x40, 0xC0),
        rgb(0xC0, 0xC0, 0x40), rgb(0x40, 0xC0, 0x40), rgb(0xC0, 0x40, 0x40), rgb(0x40, 0x40, 0x40)},
       rgb(0xA0, 0x10, 0x90),
       2},
      // Level 7 (bit 0) under (20, 40, 60), query slot 3 (green and red set),
      // every slot but 3 filled. Probe c^1 decides: slot 2, (20, 41, 60), index 4.
      {"c^1, red flipped",
       {rgb(0x21, 0x41, 0x61), rgb(0x20, 0x41, 0x61), rgb(0x21, 0x40, 0x61), rgb(0x20, 0x40, 0x61),
        rgb(0x20, 0x41, 0x60), rgb(0x21, 0x40, 0x60), rgb(0x20, 0x40, 0x60)},
       rgb(0x21, 0x41, 0x60),
       4},
      // Level 3 (bit 4) under (80, 20, 40), query slot 6 (blue and green set),
      // slots 6 and 7 empty. Probe c^2 decides: slot 4, (80, 20, 50), index 1.
      {"c^2, green flipped",
       {rgb(0x90, 0x20, 0x50), rgb(0x80, 0x20, 0x50), rgb(0x90, 0x30, 0x40), rgb(0x80, 0x30, 0x40),
        rgb(0x90, 0x20, 0x40), rgb(0x80, 0x20, 0x40)},
       rgb(0x8F, 0x3A, 0x55),
       1},
      // Level 1 (bit 6) under (80, 00, 80), query slot 1 (red set), slots 1, 0
      // and 3 empty. Probe c^3 decides: slot 2, (80, 40, 80), index 4.
      {"c^3, green and red flipped",
       {rgb(0x80, 0x40, 0xC0), rgb(0xC0, 0x40, 0xC0), rgb(0x80, 0x00, 0xC0), rgb(0xC0, 0x00, 0xC0),
        rgb(0x80, 0x40, 0x80)},
       rgb(0xD5, 0x2A, 0xB0),
       4},
      // Level 2 (bit 5) under (40, C0, 00), query slot 3 (green and red set),
      // only slots 4 to 7 filled. Probe c^4 decides: slot 7, (60, E0, 20), index 3.
      {"c^4, blue flipped",
       {rgb(0x40, 0xC0, 0x20), rgb(0x60, 0xC0, 0x20), rgb(0x40, 0xE0, 0x20), rgb(0x60, 0xE0, 0x20)},
       rgb(0x7F, 0xE3, 0x1F),
       3},
      // Level 4 (bit 3) under (10, 30, F0), query slot 4 (blue set), only
      // slots 1, 2 and 3 filled. Probe c^5 decides: slot 1, (18, 30, F0), index 2.
      {"c^5, blue and red flipped",
       {rgb(0x10, 0x38, 0xF0), rgb(0x18, 0x38, 0xF0), rgb(0x18, 0x30, 0xF0)},
       rgb(0x12, 0x31, 0xFE),
       2},
      // Level 5 (bit 2) under (A0, 08, 50), query slot 7 (all set), only slots
      // 0 and 1 filled. Probe c^6 decides: slot 1, (A4, 08, 50), index 1.
      {"c^6, blue and green flipped",
       {rgb(0xA0, 0x08, 0x50), rgb(0xA4, 0x08, 0x50)},
       rgb(0xA7, 0x0E, 0x55),
       1},
      // Level 6 (bit 1) under (0C, F0, 30), query slot 2 (green set), only
      // slot 5 filled. Probe c^7 decides: slot 5, (0E, F0, 32), index 1. Index
      // 0 lies on another branch of level 0 and is never reached.
      {"c^7, all three flipped",
       {rgb(0xFF, 0x00, 0xFF), rgb(0x0E, 0xF0, 0x32)},
       rgb(0x0D, 0xF3, 0x31),
       1},
  };
  for (const Case& c : cases) {
    ColorOctree tree;
    for (size_t i = 0; i < c.palette.size(); ++i)
      tree.insertColor(c.palette[i], static_cast<uint8_t>(i));
    EXPECT_EQ(int{tree.lookupColor(c.query)}, c.expected) << c.probe;
  }
}

TEST(IndexImage, MapsWithinLimitsOnly) {
  struct Case {
    int32_t width, height;
    int bits;
    bool accepted;
  } cases[] = {
      {320, 1, 24, true},  {321, 1, 24, false}, {1, 1000, 8, true},
      {1, 1001, 8, false}, {2, 2, 1, true},     {2, 2, 4, true},
      {2, 2, 32, true},    {2, 2, 16, false},   {0, 5, 24, false},
  };
  for (const Case& c : cases) {
    DecodedImage decoded;
    decoded.width = c.width;
    decoded.height = c.height;
    decoded.bitsPerPixel = c.bits;
    decoded.colors.assign(static_cast<size_t>(c.width) * c.height, rgb(16, 239, 8));
    IndexImage image;
    for (int i = 0; i < 16; ++i) image.palette.colors[i] = testPaletteColors()[i];
    EXPECT_EQ(mapDecodedImage(decoded, image), c.accepted)
        << c.width << "x" << c.height << "@" << c.bits;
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
