// Converting one monster picture: checks in the order depth, size, then the
// index grid is filled row by row, from the top, and encoded in groups of 16.
#include "monster_picture.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "bmp_reader.h"
#include "failures.h"
#include "group_encoding.h"
#include "run_reason.h"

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

  // One row of the index grid at a time: the colour key around the picture's
  // columns, encoded straight into the row's place in the data.
  // This failure has a message of its own, so the run's out-of-memory
  // handler stands aside for these two allocations.
  std::vector<uint8_t> row;
  const std::new_handler runHandler = std::set_new_handler(nullptr);
  try {
    row.resize(stored);
    picture.data.resize(static_cast<size_t>(picture.dataSize));
  } catch (const std::bad_alloc&) {
    std::set_new_handler(runHandler);
    throw FailMem{};
  }
  std::set_new_handler(runHandler);
  for (uint32_t r = 0; r < picture.height; ++r) {
    std::fill(row.begin(), row.end(), static_cast<uint8_t>(colorKey & 0x0F));
    const uint8_t* indices = image.indices.data() + static_cast<size_t>(r) * picture.width;
    for (uint32_t col = 0; col < picture.width; ++col)
      row[picture.margin + col] = indices[col] & 0x0F;
    uint8_t* out = picture.data.data() + static_cast<size_t>(r) * picture.rowBytes;
    for (uint32_t group = 0; group * kGroupPixels < stored; ++group)
      encodeGroup(&row[group * kGroupPixels], out + group * kGroupBytes);
  }
  return picture;
}

MonsterPicture loadMonsterPicture(const std::string& fileName, uint8_t colorKey) {
  DecodedImage image;
  // Only the stored indices are converted: the colours are never decoded.
  FileError error;
  switch (loadBmpFileIndices(fileName, image, &error)) {
    case BmpStatus::Ok: break;
    case BmpStatus::NotFound: noteFileError(error); throw FailNoPic(fileName);
    case BmpStatus::Invalid:
      // A file that could not be read says why; one that was read, what the
      // reader refused.
      if (error.failed())
        noteFileError(error);
      else
        noteReason(fileName, std::string("BMP reader: ") + bmpFailureReason());
      throw FailLoadPic{};
  }
  const uint32_t width = static_cast<uint32_t>(image.width);
  const uint32_t height = static_cast<uint32_t>(image.height);
  if (image.bitsPerPixel != 4 && image.bitsPerPixel != 8)
    noteReason(fileName, std::to_string(image.bitsPerPixel) +
                             " bits per pixel, not 4 or 8 (palette indices)");
  else if (width > kMaxPictureWidth || height > kMaxPictureHeight)
    noteReason(fileName, std::to_string(width) + " x " + std::to_string(height) +
                             " pixels, over the limit of " + std::to_string(kMaxPictureWidth) +
                             " x " + std::to_string(kMaxPictureHeight));
  MonsterPicture picture = convertMonsterPicture(image, colorKey);
  noteAccount(fileName + ": " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels, " + std::to_string(image.bitsPerPixel) + " bits per pixel, stored width " +
              std::to_string(picture.storedWidth));
  return picture;
}
