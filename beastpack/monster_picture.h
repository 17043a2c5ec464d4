// One picture of a monster, converted from a 4- or 8-bit palettised BMP file
// into the four-plane group layout of the picture files.
//
// The colour indices are the ones stored in the file; its colour table is never
// consulted, and an 8-bit index keeps only its low four bits. The picture is
// centred in its stored width S (the width rounded up to a multiple of 16):
// the margin columns take the colour key, the extra one of an odd margin on
// the right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bulk_memory.h"
#include "decoded_image.h"

constexpr uint32_t kMaxPictureWidth = 496;
constexpr uint32_t kMaxPictureHeight = 255;

struct MonsterPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t storedWidth = 0;  // S
  uint32_t rowBytes = 0;     // S / 2
  uint8_t margin = 0;        // (S - width) / 2 columns of colour key on the left
  int32_t dataSize = 0;      // height * S / 2
  BulkBytes data;            // the encoded rows, top row first
};

// Converts a decoded bitmap; raises FailNotPalPic, FailTooLargePic,
// FailZeroBuff or FailMem (failures.h).
MonsterPicture convertMonsterPicture(const DecodedImage& image, uint8_t colorKey);

// Loads `fileName` and converts it; raises FailNoPic with the name as given
// for a missing file and FailLoadPic for one that is not a readable bitmap,
// besides the failures of the conversion.
MonsterPicture loadMonsterPicture(const std::string& fileName, uint8_t colorKey);
