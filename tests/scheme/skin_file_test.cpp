// Reading and writing skin definition files: the layout, the limits of the
// reader and the writer, and how offsets and short files are read.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "skin_bytes.h"
#include "skin_file.h"

namespace {

std::unique_ptr<SkinTable> emptyTable() {
  auto table = std::make_unique<SkinTable>();
  clearSkinTable(*table);
  return table;
}

void append(SkinTable& table, const SkinRecord& r) {
  SkinDef& def = table.defs[table.count++];
  def.ids = {r.ids[0], r.ids[2], r.ids[4], r.ids[6], r.ids[1],
             r.ids[3], r.ids[5], r.ids[7], r.ids[8]};
  def.floorCount = static_cast<uint16_t>(r.floor.size());
  def.wallCount = static_cast<uint16_t>(r.wall.size());
  std::copy(r.floor.begin(), r.floor.end(), def.floorOrnates.begin());
  std::copy(r.wall.begin(), r.wall.end(), def.wallOrnates.begin());
}

std::unique_ptr<SkinTable> tableOf(const std::vector<SkinRecord>& records) {
  auto table = emptyTable();
  for (const SkinRecord& r : records) append(*table, r);
  return table;
}

// The file of `table`, or nothing when the writer refuses it.
std::optional<Bytes> write(const SkinTable& table) {
  std::vector<uint8_t> area(kSkinFileBufferSize, 0xEE);
  ByteBuffer buffer = makeByteBuffer(area.data(), kSkinFileBufferSize);
  buffer.position = 1234;  // the writer starts from 0 itself
  if (!writeSkinTable(table, buffer)) return std::nullopt;
  return Bytes(area.begin(), area.begin() + buffer.position);
}

// Reads `file` the way the tools do: into a zero-filled buffer of full size.
bool read(const Bytes& file, SkinTable& table) {
  std::vector<uint8_t> area(kSkinFileBufferSize, 0);
  std::copy(file.begin(), file.end(), area.begin());
  ByteBuffer buffer = makeByteBuffer(area.data(), kSkinFileBufferSize);
  return readSkinTable(buffer, table);
}

std::vector<SkinRecord> recordsOf(const SkinTable& table) {
  std::vector<SkinRecord> records;
  for (int32_t i = 0; i < table.count; ++i) {
    const SkinDef& d = table.defs[i];
    SkinRecord r;
    r.ids = {d.ids[0], d.ids[4], d.ids[1], d.ids[5], d.ids[2],
             d.ids[6], d.ids[3], d.ids[7], d.ids[8]};
    r.floor.assign(d.floorOrnates.begin(), d.floorOrnates.begin() + d.floorCount);
    r.wall.assign(d.wallOrnates.begin(), d.wallOrnates.begin() + d.wallCount);
    records.push_back(r);
  }
  return records;
}

const SkinRecord kExample = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11}, {}};
const Bytes kExampleFile = {0x01, 0x00, 0x04, 0x00, 0x01, 0x00, 0x03, 0x00, 0x05, 0x00,
                            0x07, 0x00, 0x02, 0x00, 0x04, 0x00, 0x06, 0x00, 0x08, 0x00,
                            0x09, 0x00, 0x02, 0x00, 0x0A, 0x00, 0x0B, 0x00, 0x00, 0x00};

}  // namespace

TEST(SkinFile, EmptyTableIsTwoZeroBytes) {
  EXPECT_EQ(write(*emptyTable()), (Bytes{0, 0}));
  auto table = emptyTable();
  table->count = 7;
  ASSERT_TRUE(read({0, 0}, *table));
  EXPECT_EQ(table->count, 0);
}

TEST(SkinFile, ThirtyByteExample) {
  EXPECT_EQ(write(*tableOf({kExample})), kExampleFile);
  auto table = emptyTable();
  ASSERT_TRUE(read(kExampleFile, *table));
  ASSERT_EQ(table->count, 1);
  EXPECT_EQ(recordsOf(*table), std::vector<SkinRecord>{kExample});
}

TEST(SkinFile, RecordsFollowOneAnotherBehindTheOffsets) {
  SkinRecord small = skinRecordOfLists(0, 0), larger = skinRecordOfLists(1, 1);
  std::optional<Bytes> file = write(*tableOf({small, larger}));
  ASSERT_TRUE(file);
  EXPECT_EQ((*file)[2], 6);   // 2 + 2 * 2
  EXPECT_EQ((*file)[4], 28);  // 6 + 22
  EXPECT_EQ(file->size(), 6u + 22 + 26);

  const std::vector<std::vector<SkinRecord>> tables = {
      {small, larger},
      {kExample,
       {{65535, 0, 1, 65534, 300, 4, 5, 6, 7}, {}, {9, 8, 7}},
       skinRecordOfLists(255, 255)},
      std::vector<SkinRecord>(255, kExample),
  };
  for (const auto& records : tables) {
    std::optional<Bytes> bytes = write(*tableOf(records));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, skinFileBytes(records));
    auto table = emptyTable();
    ASSERT_TRUE(read(*bytes, *table));
    EXPECT_EQ(recordsOf(*table), records);
  }
}

TEST(SkinFile, ReaderLimits) {
  struct Case {
    const char* name;
    Bytes file;
    bool valid;
  };
  auto withFloor = [](size_t n) { return skinFileBytes({skinRecordOfLists(n, 0)}); };
  auto withWall = [](size_t n) { return skinFileBytes({skinRecordOfLists(0, n)}); };
  const Case cases[] = {
      {"255 skin definitions", {0xFF, 0x00}, true},
      {"256 skin definitions", {0x00, 0x01}, false},
      {"65535 skin definitions", {0xFF, 0xFF}, false},
      {"256 floor ornate IDs", withFloor(256), true},
      {"257 floor ornate IDs", withFloor(257), false},
      {"256 wall ornate IDs", withWall(256), true},
      {"257 wall ornate IDs", withWall(257), false},
  };
  for (const Case& c : cases) {
    auto table = emptyTable();
    EXPECT_EQ(read(c.file, *table), c.valid) << c.name;
  }
  auto table = emptyTable();
  ASSERT_TRUE(read(withWall(256), *table));
  EXPECT_EQ(table->defs[0].wallCount, 256);
  EXPECT_EQ(table->defs[0].wallOrnates[255], 1255);
}

TEST(SkinFile, ReaderFollowsEveryOffset) {
  // Two offsets naming the same record, and one pointing at the file's start,
  // where the count and the offsets are read as IDs.
  Bytes file;
  for (uint32_t word : {3, 8, 8, 0}) putU16(file, word);
  Bytes record = skinRecordBytes(kExample);
  file.insert(file.end(), record.begin(), record.end());
  auto table = emptyTable();
  ASSERT_TRUE(read(file, *table));
  ASSERT_EQ(table->count, 3);
  std::vector<SkinRecord> records = recordsOf(*table);
  EXPECT_EQ(records[0], kExample);
  EXPECT_EQ(records[1], kExample);
  // Record order at offset 0: 3 8 8 0 1 3 5 7 2, then a floor count of 4.
  EXPECT_EQ(table->defs[2].ids, (std::array<uint16_t, 9>{3, 8, 8, 0, 1, 3, 5, 7, 2}));
  EXPECT_EQ(table->defs[2].floorCount, 4);
}

TEST(SkinFile, ShortFileReadsZeros) {
  // Cut after the first floor ornate ID: the second one and the wall count
  // read as 0.
  Bytes cut(kExampleFile.begin(), kExampleFile.begin() + 26);
  auto table = emptyTable();
  ASSERT_TRUE(read(cut, *table));
  std::vector<SkinRecord> records = recordsOf(*table);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].floor, (std::vector<uint16_t>{10, 0}));
  EXPECT_TRUE(records[0].wall.empty());

  // Offsets past the end of the file name records of zeros.
  ASSERT_TRUE(read({2, 0, 0x00, 0x10, 0x00, 0x20}, *table));
  EXPECT_EQ(recordsOf(*table), std::vector<SkinRecord>(2, SkinRecord{}));
}

TEST(SkinFile, WriterLimits) {
  // 254 records of 22 + 2 * 117 bytes bring the 255th record's offset to
  // 2 + 510 + 65024 = 65536; one ID less puts it at 65534.
  std::vector<SkinRecord> farOffset(254, skinRecordOfLists(117, 0));
  farOffset.push_back(SkinRecord{});
  std::vector<SkinRecord> lastOffset = farOffset;
  lastOffset[0].floor.pop_back();

  struct Case {
    const char* name;
    std::vector<SkinRecord> records;
    bool written;
  };
  const Case cases[] = {
      {"255 skin definitions", std::vector<SkinRecord>(255, SkinRecord{}), true},
      {"256 skin definitions", std::vector<SkinRecord>(256, SkinRecord{}), false},
      {"255 floor ornate IDs", {skinRecordOfLists(255, 0)}, true},
      {"256 floor ornate IDs", {skinRecordOfLists(256, 0)}, false},
      {"256 wall ornate IDs", {skinRecordOfLists(0, 256)}, false},
      {"62 records of 1042 bytes: 64604", std::vector<SkinRecord>(62, skinRecordOfLists(255, 255)),
       true},
      {"63 records of 1042 bytes: 65646", std::vector<SkinRecord>(63, skinRecordOfLists(255, 255)),
       false},
      {"last offset 65534", lastOffset, true},
      {"last offset 65536", farOffset, false},
  };
  for (const Case& c : cases) {
    std::optional<Bytes> file = write(*tableOf(c.records));
    EXPECT_EQ(file.has_value(), c.written) << c.name;
    if (file && c.written) {
      EXPECT_EQ(*file, skinFileBytes(c.records)) << c.name;
    }
  }
}
