// The planar encoder of picture files: stored width, row layout, the column
// offset, the buffer limit; and the placement rule of the two generators.
#include <gtest/gtest.h>

#include <vector>

#include "picture_file.h"
#include "picture_grid.h"
#include "tilegen_main.h"

namespace {

IndexImage makeImage(int32_t width, int32_t height, const std::vector<uint8_t>& indices) {
  IndexImage image;
  EXPECT_TRUE(image.allocate(width, height));
  std::copy(indices.begin(), indices.end(), image.pixels.data);
  return image;
}

// Encodes into a buffer of `capacity` bytes; empty when the encoder fails.
Bytes encode(const IndexImage& image, uint32_t offset, uint32_t capacity = kPictureFileBufferSize) {
  std::vector<uint8_t> area(capacity, 0xEE);
  ByteBuffer buffer = makeByteBuffer(area.data(), capacity);
  if (!encodePicture(image, offset, buffer)) return {};
  return Bytes(area.begin(), area.begin() + buffer.position);
}

}  // namespace

TEST(PictureFile, StoredWidthRoundsUpToGroupsAndStopsAt1024) {
  const std::pair<int32_t, uint32_t> cases[] = {
      {1, 16},    {15, 16},     {16, 16},     {17, 32},     {20, 32},     {320, 320},
      {321, 336}, {1009, 1024}, {1024, 1024}, {1025, 1024}, {5000, 1024},
  };
  for (auto [width, stored] : cases) EXPECT_EQ(storedWidth(width), stored) << width;
}

TEST(PictureFile, OnePixelPicture) {
  IndexImage image = makeImage(1, 1, {5});
  EXPECT_EQ(encode(image, 0), (Bytes{0x10, 0, 0, 0, 0x80, 0, 0, 0, 0x80, 0, 0, 0}));
}

TEST(PictureFile, RowsShowTheImageAtTheColumnOffset) {
  struct Case {
    int32_t width, height;
    uint32_t offset;
  };
  const Case cases[] = {
      {16, 3, 0}, {17, 2, 0},  {17, 2, 7},   {20, 3, 6},
      {20, 3, 0}, {1, 4, 0},   {31, 3, 0},  // odd width: the column right of each row's end stays 0
      {33, 2, 3}, {320, 2, 0}, {1030, 1, 3},  // only 1024 columns are stored
      {5, 2, 40},                             // offset past the image: all 0
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> indices = patternIndices(c.width, c.height);
    Bytes file = encode(makeImage(c.width, c.height, indices), c.offset);
    uint32_t stored = storedWidth(c.width);
    ASSERT_EQ(file.size(), 4 + c.height * stored / 2) << c.width << " " << c.offset;
    EXPECT_EQ(readPicture(file), placedImage(c.width, c.height, indices, stored, c.offset))
        << "width " << c.width << " offset " << c.offset;
  }
}

TEST(PictureFile, OnlyTheLowFourBitsOfAnIndexCount) {
  Bytes file = encode(makeImage(2, 1, {0x35, 0xFA}), 0);
  PictureGrid grid = readPicture(file);
  ASSERT_EQ(grid.indices.size(), 16u);
  EXPECT_EQ(grid.indices[0], 5);
  EXPECT_EQ(grid.indices[1], 10);
}

TEST(PictureFile, BufferLimit) {
  // 320 pixels wide: 160 bytes a row; 639 rows fit in the 102400 bytes, 640
  // need 4 bytes more.
  IndexImage fits = makeImage(320, 639, std::vector<uint8_t>(320 * 639, 9));
  EXPECT_EQ(encode(fits, 0).size(), 4u + 639 * 160);
  IndexImage tooTall = makeImage(320, 640, std::vector<uint8_t>(320 * 640, 9));
  EXPECT_TRUE(encode(tooTall, 0).empty());

  // A small buffer: the one-pixel picture needs exactly 12 bytes.
  IndexImage pixel = makeImage(1, 1, {5});
  EXPECT_EQ(encode(pixel, 0, 12).size(), 12u);
  EXPECT_TRUE(encode(pixel, 0, 11).empty());
  EXPECT_TRUE(encode(pixel, 0, 3).empty());  // not even the width fits
}

TEST(PictureFile, ColumnOffsetOfEachPlacement) {
  struct Case {
    int32_t width;
    uint32_t topLeft, topMiddle;
  };
  const Case cases[] = {
      {20, 0, 6}, {17, 0, 7}, {16, 0, 0},  {1, 0, 7},   {2, 0, 7},
      {3, 0, 6},  {15, 0, 0}, {318, 0, 1}, {320, 0, 0}, {2000, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pictureColumnOffset(PicturePlacement::TopLeft, c.width), c.topLeft) << c.width;
    EXPECT_EQ(pictureColumnOffset(PicturePlacement::TopMiddle, c.width), c.topMiddle) << c.width;
  }
}
