// Converting one monster picture: checks in the order depth, size, then the
// index grid is filled row by row, from the top, and encoded in groups of 16.
#include "monster_picture.h"

#include <new>

#include "bmp_reader.h"
#include "failures.h"
#include "group_encoding.h"

MonsterPicture convertMonsterPicture(const DecodedImage& image, uint8_t colorKey) {
  if (image.bitsPerPixel != 4 && image.bitsPerPixel != 8) throw FailNotPalPic{};

  MonsterPicture picture;
  picture.width = static_cast<uint32_t>(image.width);
  picture.height = static_cast<uint32_t>(image.height);
  if (picture.width > kMaxPictureWidth || picture.height > kMaxPictureHeight)
    throw FailTooLargePic{};
  if (image.indices.size() != static_cast<size_t>(picture.width) * picture.height)
    throw FailLoadPic{};

  uint32_t stored = (picture.width + kGroupPixels - 1) / kGroupPixels * kGroupPixels;
  picture.storedWidth = stored;
  picture.rowBytes = stored / 2;
  picture.margin = static_cast<uint8_t>((stored - picture.width) / 2);
  picture.dataSize = static_cast<int32_t>(picture.height * picture.rowBytes);
  if (picture.dataSize <= 0) throw FailZeroBuff{};

  std::vector<uint8_t> grid;
  try {
    grid.assign(static_cast<size_t>(stored) * picture.height,
                static_cast<uint8_t>(colorKey & 0x0F));
    picture.data.resize(static_cast<size_t>(picture.dataSize));
  } catch (const std::bad_alloc&) {
    throw FailMem{};
  }

  for (uint32_t row = 0; row < picture.height; ++row)
    for (uint32_t col = 0; col < picture.width; ++col)
      grid[row * stored + picture.margin + col] =
          image.indices[static_cast<size_t>(row) * picture.width + col] & 0x0F;

  for (size_t group = 0; group * kGroupPixels < grid.size(); ++group)
    encodeGroup(&grid[group * kGroupPixels], &picture.data[group * kGroupBytes]);
  return picture;
}

MonsterPicture loadMonsterPicture(const std::string& fileName, uint8_t colorKey) {
  DecodedImage image;
  switch (loadBmpFile(fileName, image)) {
    case BmpStatus::Ok:
      break;
    case BmpStatus::NotFound:
      throw FailNoPic(fileName);
    case BmpStatus::Invalid:
      throw FailLoadPic{};
  }
  return convertMonsterPicture(image, colorKey);
}
