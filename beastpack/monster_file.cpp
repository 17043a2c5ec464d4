// Serialising the monster graphics header and gluing the pictures behind it.
#include "monster_file.h"

#include "byte_order.h"

namespace {

// Two bytes per picture: bytes per row, then height, both already cut to 8 bits by pictureSize.
void putSize(uint8_t* at, PictureSize size) {
  at[0] = size.rowBytes;
  at[1] = size.height;
}

}  // namespace

// Only the low 8 bits are kept; within the picture limits, rowBytes is at most 248 and height at
// most 255, so both fit.
PictureSize pictureSize(const MonsterPicture& picture) {
  return PictureSize{static_cast<uint8_t>(picture.rowBytes), static_cast<uint8_t>(picture.height)};
}

BulkBytes buildMonsterFile(const MonsterHeader& header,
                           const std::vector<const MonsterPicture*>& pictures) {
  size_t total = kMonsterHeaderSize;
  for (const MonsterPicture* picture : pictures) total += picture->data.size();
  BulkBytes file;
  file.reserve(total);
  // resize zero-fills the header, so the reserved ranges need no writes of their own.
  file.resize(kMonsterHeaderSize, 0);
  writeLe16(&file[4], header.presenceFlags);
  putSize(&file[30], header.front);
  putSize(&file[32], header.side);
  putSize(&file[34], header.attack);
  file[36] = header.colorKey;
  for (int i = 0; i < kNumberRows; ++i)
    for (int j = 0; j < kNumberColumns; ++j)
      file[38 + kNumberColumns * i + j] = header.numbers[i][j];

  int32_t offset = 0;
  // A 2000-byte front with a side gives entries 0, 2000, then eight -1 (0xFFFFFFFF).
  for (int k = 0; k < kMonsterOffsetCount; ++k) {
    bool present = static_cast<size_t>(k) < pictures.size();
    writeLe32(&file[148 + 4 * k], static_cast<uint32_t>(present ? offset : -1));
    if (present) offset += pictures[k]->dataSize;
  }

  // The data is appended in the same order as the offsets.
  for (const MonsterPicture* picture : pictures)
    file.insert(file.end(), picture->data.begin(), picture->data.end());
  return file;
}
