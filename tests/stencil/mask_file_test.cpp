// The mask data file's reader and writer, and the one-bit bitmaps of stencildump.
#include <gtest/gtest.h>

#include <vector>

#include "mask_bitmap.h"
#include "mask_file.h"
#include "tool_run.h"

namespace {

// The largest mask file, 307200 bytes, as the format defines it: written out
// here rather than taken from mask_file.h, so that a wrong constant there
// shows.
constexpr uint32_t kLargestFile = 307200;

struct FileBuffer {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kLargestFile, 0);
  ByteBuffer buffer() { return makeByteBuffer(bytes.data(), kLargestFile); }
};

bool readBytes(const Bytes& file, MaskSet& set) {
  FileBuffer fb;
  std::copy(file.begin(), file.end(), fb.bytes.begin());
  ByteBuffer b = fb.buffer();
  return readMaskSet(b, set);
}

MaskRecord record(uint16_t width, uint16_t height, const Bytes& bits) {
  MaskRecord r;
  r.width = width;
  r.height = height;
  r.bits.resize(static_cast<uint32_t>(bits.size()), bits.data());
  return r;
}

Bytes writeBytes(const MaskSet& set, bool* ok = nullptr) {
  FileBuffer fb;
  ByteBuffer b = fb.buffer();
  bool written = writeMaskSet(set, b);
  if (ok) *ok = written;
  return Bytes(fb.bytes.begin(), fb.bytes.begin() + b.position);
}

}  // namespace

TEST(MaskFile, EmptyFileAndEmptySet) {
  MaskSet set;
  EXPECT_EQ(writeBytes(set), (Bytes{0, 0, 0, 0}));
  ASSERT_TRUE(readBytes({0, 0, 0, 0}, set));
  EXPECT_EQ(set.count(), 0u);
  ASSERT_TRUE(readBytes({}, set));  // a 0-byte file reads as zeros
  EXPECT_EQ(set.count(), 0u);
}

TEST(MaskFile, OneRecordLayoutAndRoundTrip) {
  MaskSet set;
  set.records.push_back(record(16, 2, {0xAA, 0xAA, 0x55, 0x55}));
  set.records[0].srcX = 1;
  set.records[0].destY = 0xFFFF;
  Bytes file = writeBytes(set);
  EXPECT_EQ(file, (Bytes{1, 0, 0,    0,    8,  0, 0, 0, 1,    0,    0,    0,
                         0, 0, 0xFF, 0xFF, 16, 0, 2, 0, 0xAA, 0xAA, 0x55, 0x55}));
  MaskSet back;
  ASSERT_TRUE(readBytes(file, back));
  ASSERT_EQ(back.count(), 1u);
  EXPECT_EQ(back.records[0].destY, 0xFFFF);
  EXPECT_EQ(Bytes(back.records[0].bits.data, back.records[0].bits.data + 4),
            (Bytes{0xAA, 0xAA, 0x55, 0x55}));
}

TEST(MaskFile, CountLimits) {
  MaskSet set;
  Bytes count256 = {0, 1, 0, 0};
  EXPECT_FALSE(readBytes(count256, set));
  EXPECT_FALSE(readBytes({0xFF, 0xFF, 0xFF, 0xFF}, set));  // all ones is failure
  EXPECT_FALSE(readBytes({0xFE, 0xFF, 0xFF, 0xFF}, set));  // top bit set: not negative
  // 255 records, every offset pointing at the zeros past the table.
  Bytes file = {255, 0, 0, 0};
  for (int i = 0; i < 255; ++i) {
    putU32(file, 4 + 4 * 255);
  }
  ASSERT_TRUE(readBytes(file, set));
  EXPECT_EQ(set.count(), 255u);

  set.records.emplace_back();
  bool ok = true;
  writeBytes(set, &ok);
  EXPECT_FALSE(ok);  // 256 records are never written
}

TEST(MaskFile, OffsetsAreFollowedWithinTheBuffer) {
  struct Case {
    uint32_t offset;
    bool valid;
  } cases[] = {
      {307200, false}, {307205, false}, {307189, false},
      {307188, true},  {1000, true},    {0xFFFFFFFE, false},
  };
  for (const Case& c : cases) {
    Bytes file = {1, 0, 0, 0};
    putU32(file, c.offset);
    MaskSet set;
    EXPECT_EQ(readBytes(file, set), c.valid) << c.offset;
    if (c.valid) {
      EXPECT_EQ(set.records[0].width, 0);
      EXPECT_EQ(set.records[0].bits.length, 0u);
    }
  }
}

TEST(MaskFile, SharedOffsetsOddWidthsAndBitsPastTheEnd) {
  // Two entries naming one record of width 12 (12 * 2 / 8 = 3 bytes).
  Bytes file = {2, 0, 0, 0, 12, 0, 0, 0, 12, 0, 0, 0};
  for (int i = 0; i < 4; ++i) putU16(file, 7);
  putU16(file, 12);
  putU16(file, 2);
  file.insert(file.end(), {1, 2, 3});
  MaskSet set;
  ASSERT_TRUE(readBytes(file, set));
  ASSERT_EQ(set.count(), 2u);
  EXPECT_EQ(set.records[1].bits.length, 3u);
  EXPECT_EQ(set.records[1].bits.data[2], 3);

  // A record whose bits run past byte 307200 is invalid.
  Bytes big = {1, 0, 0, 0};
  putU32(big, 307180);
  FileBuffer fb;
  std::copy(big.begin(), big.end(), fb.bytes.begin());
  uint8_t* rec = fb.bytes.data() + 307180;
  rec[8] = 16;  // width 16
  rec[10] = 5;  // height 5: 10 bytes of bits, 2 more than remain
  ByteBuffer b = fb.buffer();
  EXPECT_FALSE(readMaskSet(b, set));
  rec[10] = 4;  // 8 bytes: fits exactly
  b = fb.buffer();
  EXPECT_TRUE(readMaskSet(b, set));
}

TEST(MaskFile, WriterStopsAtTheBufferSize) {
  EXPECT_EQ(kMaskFileBufferSize, kLargestFile);
  // One record: 4 + 4 + 12 + L bytes. L = 307180 fills the buffer exactly.
  for (uint32_t length : {307180u, 307181u}) {
    MaskSet set;
    set.records.emplace_back();
    set.records[0].bits.resize(length);
    std::fill_n(set.records[0].bits.data, length, 0);
    bool ok = false;
    Bytes file = writeBytes(set, &ok);
    EXPECT_EQ(ok, length == 307180) << length;
    if (ok) {
      EXPECT_EQ(file.size(), 307200u);
    }
  }
}

TEST(MaskBitmap, HeaderAndRows) {
  Bytes file;
  MaskRecord r = record(16, 1, {0xFF, 0x00});
  ASSERT_TRUE(buildMaskBitmap(r, file));
  Bytes expected = {'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 16,
                    0,   0,   0,  1, 0, 0, 0, 1, 0, 1, 0,  0, 0, 0, 0,  4, 0, 0, 0};
  expected.resize(54, 0);
  expected.insert(expected.end(), {0, 0, 0, 0, 255, 255, 255, 0, 0xFF, 0x00, 0x00, 0x00});
  EXPECT_EQ(file, expected);

  // Rows are stored bottom row first.
  ASSERT_TRUE(buildMaskBitmap(record(32, 2, {1, 2, 3, 4, 5, 6, 7, 8}), file));
  EXPECT_EQ(Bytes(file.begin() + 62, file.end()), (Bytes{5, 6, 7, 8, 1, 2, 3, 4}));

  // Width 0: the header alone.
  ASSERT_TRUE(buildMaskBitmap(record(0, 3, {}), file));
  EXPECT_EQ(file.size(), 62u);
}

TEST(MaskBitmap, OddWidthsReadMissingBytesAsZero) {
  // Width 8, height 3: 3 bytes of bits but a row stride of 2, so rows 1 and 2
  // start at bytes 2 and 4; byte 4 lies past the bits.
  Bytes file;
  ASSERT_TRUE(buildMaskBitmap(record(8, 3, {0x11, 0x22, 0x33}), file));
  EXPECT_EQ(Bytes(file.begin() + 62, file.end()),
            (Bytes{0, 0, 0, 0, 0x33, 0, 0, 0, 0x11, 0, 0, 0}));
}

TEST(MaskBitmap, RowBufferLimit) {
  Bytes file;
  // W = 64 gives S = 8; 8 * 15625 = 125000 bytes of rows is one too many.
  EXPECT_FALSE(buildMaskBitmap(record(64, 15625, Bytes(125000, 0)), file));
  EXPECT_TRUE(buildMaskBitmap(record(64, 15624, Bytes(124992, 0)), file));
  EXPECT_EQ(file.size(), 62u + 124992u);
}
