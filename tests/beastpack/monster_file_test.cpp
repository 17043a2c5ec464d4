// The 188-byte header and the file layout: presence flags, picture sizes,
// colour key, number table and the offset table with its -1 entries.
#include "monster_file.h"

#include <gtest/gtest.h>

#include "byte_order.h"
#include "tool_run.h"

namespace {

// The picture has exactly rowBytes * height bytes, all equal to fill. This makes each picture's
// bytes easy to spot in the built file.
MonsterPicture pictureOf(uint32_t rowBytes, uint32_t height, uint8_t fill) {
  MonsterPicture picture;
  picture.rowBytes = rowBytes;
  picture.height = height;
  picture.dataSize = static_cast<int32_t>(rowBytes * height);
  picture.data.assign(static_cast<size_t>(picture.dataSize), fill);
  return picture;
}

// The offset table starts at byte 148 with 4-byte entries. With kMonsterOffsetCount entries, it
// ends at 188, where the picture data begins.
int32_t offsetAt(const Bytes& file, int k) {
  size_t at = 148 + 4 * static_cast<size_t>(k);
  return static_cast<int32_t>(readLe32(&file[at]));
}

// The flags claim side, back and attack, yet only the front picture is passed. So the builder
// writes the header as given and does not derive the flags.
TEST(MonsterFile, HeaderFieldsSitAtTheirOffsets) {
  MonsterHeader header;
  header.presenceFlags = kSidePresent | kBackPresent | kAttackPresent;
  header.front = {16, 2};
  header.side = {8, 3};
  header.attack = {248, 255};
  header.colorKey = 11;
  for (int i = 0; i < kNumberRows; ++i)
    for (int j = 0; j < kNumberColumns; ++j)
      header.numbers[i][j] = static_cast<uint8_t>(10 * i + j + 1);
  MonsterPicture front = pictureOf(16, 2, 0xAA);
  BulkBytes built = buildMonsterFile(header, {&front});
  Bytes file(built.begin(), built.end());

  // The header is 188 bytes, and the 16×2 front picture adds 32.
  ASSERT_EQ(file.size(), 188u + 32u);
  Bytes expected(188, 0);
  expected[4] = 0x38;
  expected[30] = 16, expected[31] = 2, expected[32] = 8, expected[33] = 3;
  expected[34] = 248, expected[35] = 255, expected[36] = 11;
  // With ten columns per row, numbers[i][j] lands at byte 38 + 10*i + j and holds 10*i + j + 1. So
  // bytes 38–147 read 1 to 110.
  for (int n = 0; n < 110; ++n) expected[38 + n] = static_cast<uint8_t>(n + 1);
  for (int k = 1; k < 10; ++k)
    for (int b = 0; b < 4; ++b) expected[148 + 4 * k + b] = 0xFF;
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 188), expected);
  EXPECT_EQ(Bytes(file.begin() + 188, file.end()), Bytes(32, 0xAA));
}

// Offsets count from the start of the picture data at byte 188. Pictures are packed in the order
// given. For example, front (32 bytes) is at 0, side (8×5 = 40) at 32, back (32) at 72 and attack
// at 104. Entry k belongs to the k-th picture passed, whatever its view, and every unused entry is
// -1.
TEST(MonsterFile, OffsetsFollowThePresentPicturesWithoutGaps) {
  MonsterPicture front = pictureOf(16, 2, 1), side = pictureOf(8, 5, 2), back = pictureOf(16, 2, 3);
  MonsterPicture attack = pictureOf(24, 1, 4);
  struct Case {
    const char* name;
    std::vector<const MonsterPicture*> pictures;
    std::vector<int32_t> offsets;
  };
  const Case cases[] = {
      {"front only", {&front}, {0}},
      {"front and attack", {&front, &attack}, {0, 32}},
      {"front, side and back", {&front, &side, &back}, {0, 32, 72}},
      {"all four", {&front, &side, &back, &attack}, {0, 32, 72, 104}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A default header is enough here, because the offsets depend only on the list of pictures.
    BulkBytes built = buildMonsterFile(MonsterHeader{}, c.pictures);
    Bytes file(built.begin(), built.end());
    for (int k = 0; k < kMonsterOffsetCount; ++k)
      EXPECT_EQ(offsetAt(file, k), k < static_cast<int>(c.offsets.size()) ? c.offsets[k] : -1) << k;
    Bytes data;
    for (const MonsterPicture* p : c.pictures)
      data.insert(data.end(), p->data.begin(), p->data.end());
    EXPECT_EQ(Bytes(file.begin() + 188, file.end()), data);
  }
}

}  // namespace
