// The monster graphics file reader: the header's fields one by one, the data
// layout they imply checked against the length, then the pictures decoded.
#include "monster_reader.h"

#include <vector>

#include "byte_order.h"
#include "group_encoding.h"
#include "run_reason.h"

namespace {

constexpr size_t kFlagsAt = 4;
constexpr size_t kSizesAt = 30;  // front, side, attack: bytes per row, height
constexpr size_t kColorKeyAt = 36;
constexpr size_t kNumbersAt = 38;
constexpr size_t kOffsetsAt = 148;
constexpr uint16_t kKnownFlags = kSidePresent | kBackPresent | kAttackPresent;
constexpr uint32_t kNoOffset = 0xFFFFFFFF;

bool allZero(const uint8_t* bytes, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

// A present picture's size: a whole number of groups per row, within the
// limits beastpack converts.
bool validSize(PictureSize size) {
  return size.rowBytes >= kGroupBytes && size.rowBytes % kGroupBytes == 0 &&
         size.rowBytes <= kMaxPictureWidth / 2 && size.height >= 1;
}

}  // namespace

bool decodeMonsterFile(const uint8_t* bytes, size_t size, MonsterContents& contents) {
  if (size < kMonsterHeaderSize || size > kMaxMonsterFileSize) return false;
  if (!allZero(bytes, 0, kFlagsAt) || !allZero(bytes, kFlagsAt + 2, kSizesAt) ||
      bytes[kColorKeyAt + 1] != 0)
    return false;

  MonsterHeader header;
  header.presenceFlags = static_cast<uint16_t>(readLe16(bytes + kFlagsAt));
  if ((header.presenceFlags & ~kKnownFlags) != 0) return false;
  header.front = PictureSize{bytes[kSizesAt], bytes[kSizesAt + 1]};
  header.side = PictureSize{bytes[kSizesAt + 2], bytes[kSizesAt + 3]};
  header.attack = PictureSize{bytes[kSizesAt + 4], bytes[kSizesAt + 5]};
  header.colorKey = bytes[kColorKeyAt];
  if (header.colorKey > 15) return false;
  for (int i = 0; i < kNumberRows; ++i)
    for (int j = 0; j < kNumberColumns; ++j)
      header.numbers[i][j] = bytes[kNumbersAt + kNumberColumns * i + j];

  const bool present[kMonsterViews] = {true, (header.presenceFlags & kSidePresent) != 0,
                                       (header.presenceFlags & kBackPresent) != 0,
                                       (header.presenceFlags & kAttackPresent) != 0};
  const PictureSize sizes[kMonsterViews] = {header.front, header.side, header.front, header.attack};
  // The back picture has no size fields of its own.
  for (int view = 0; view < kMonsterViews; ++view) {
    const PictureSize& s = sizes[view];
    if (present[view] && !validSize(s)) return false;
    if (!present[view] && view != kBackView && (s.rowBytes != 0 || s.height != 0)) return false;
  }

  // The offset table must be the one beastpack writes for these pictures,
  // and the data must end where the file does.
  size_t dataOffset[kMonsterViews] = {};
  size_t running = 0;
  int entry = 0;
  for (int view = 0; view < kMonsterViews; ++view) {
    if (!present[view]) continue;
    if (readLe32(bytes + kOffsetsAt + 4 * entry) != running) return false;
    dataOffset[view] = running;
    running += size_t{sizes[view].rowBytes} * sizes[view].height;
    ++entry;
  }
  for (; entry < kMonsterOffsetCount; ++entry)
    if (readLe32(bytes + kOffsetsAt + 4 * entry) != kNoOffset) return false;
  if (size != kMonsterHeaderSize + running) return false;

  MonsterContents result;
  result.header = header;
  for (int view = 0; view < kMonsterViews; ++view) {
    if (!present[view]) continue;
    result.pictures[view] =
        decodePlanarRows(bytes + kMonsterHeaderSize + dataOffset[view],
                         uint32_t{sizes[view].rowBytes} * 2, sizes[view].height);
  }
  contents = std::move(result);
  return true;
}

bool loadMonsterFile(const std::string& path, MonsterContents& contents, FileIdentity* identity) {
  BulkBytes bytes;
  return readInputFileNoted(path, kMaxMonsterFileSize, bytes, identity) == InputRead::Ok &&
         decodeMonsterFile(bytes.data(), bytes.size(), contents);
}
