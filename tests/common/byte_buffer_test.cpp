// The bounded reader and writer, ByteBlock and the argument rules.
#include <gtest/gtest.h>

#include <climits>

#include "args.h"
#include "byte_block.h"
#include "byte_buffer.h"

// The default byte order is little-endian, so 34 12 reads as 0x1234. A two-byte read with one byte
// left returns −1 yet moves position to the end; a read at the end leaves position where it is.
TEST(ByteBuffer, ReadsStopAtTheEndAndReturnMinusOne) {
  uint8_t bytes[3] = {0x34, 0x12, 0x99};
  ByteBuffer b = makeByteBuffer(bytes, 3);
  EXPECT_EQ(b.readU16(), 0x1234);
  EXPECT_EQ(b.readU16(), -1);  // one byte left
  EXPECT_EQ(b.position, 3u);
  EXPECT_EQ(b.readByte(), -1);
  EXPECT_EQ(b.position, 3u);
}

TEST(ByteBuffer, AllOnesU32CannotBeToldFromFailure) {
  uint8_t bytes[4] = {255, 255, 255, 255};
  ByteBuffer b = makeByteBuffer(bytes, 4);
  // The result is signed, so an all-ones value and a failed read both come back as −1.
  EXPECT_EQ(b.readU32(), -1);
}

TEST(ByteBuffer, WritesNeedRoomForTheWholeValue) {
  uint8_t bytes[4] = {};
  ByteBuffer b = makeByteBuffer(bytes, 4);
  b.position = 2;
  EXPECT_TRUE(b.writeU16(0xBEEF));  // exactly two bytes free
  EXPECT_EQ(b.position, 4u);
  b.position = 3;
  EXPECT_FALSE(b.writeU16(0x1111));  // one byte free: nothing written
  // Byte 3 still holds 0xBE from the little-endian write of 0xBEEF at position 2.
  EXPECT_EQ(bytes[3], 0xBE);
  EXPECT_EQ(b.position, 3u);

  b.position = 0;
  EXPECT_TRUE(b.writeU32(0x01020304));
  uint8_t small[3] = {};
  ByteBuffer c = makeByteBuffer(small, 3);
  // With only three bytes, a four-byte write fails without touching the buffer or position.
  EXPECT_FALSE(c.writeU32(0xFFFFFFFF));
  EXPECT_EQ(c.position, 0u);
  EXPECT_EQ(small[0], 0);
}

TEST(ByteBuffer, ByteOrders) {
  uint8_t bytes[4];
  ByteBuffer big = makeByteBuffer(bytes, 4);
  big.littleEndian = false;
  ASSERT_TRUE(big.writeU32(0x11223344));
  EXPECT_EQ(bytes[0], 0x11);
  EXPECT_EQ(bytes[3], 0x44);
  big.position = 0;
  EXPECT_EQ(big.readU32(), 0x11223344);

  ByteBuffer little = makeByteBuffer(bytes, 4);
  ASSERT_TRUE(little.writeU32(0x11223344));
  EXPECT_EQ(bytes[0], 0x44);
  EXPECT_EQ(bytes[3], 0x11);
  little.position = 0;
  EXPECT_EQ(little.readU32(), 0x11223344);
}

// resize(0) frees the data and leaves it null; growing keeps the copied bytes.
TEST(ByteBlock, ResizeKeepsOldBytesAndEmptiesToNull) {
  ByteBlock block;
  EXPECT_TRUE(block.resize(0));
  EXPECT_EQ(block.data, nullptr);
  const uint8_t source[3] = {1, 2, 3};
  ASSERT_TRUE(block.resize(3, source));
  ASSERT_TRUE(block.resize(5));
  EXPECT_EQ(block.length, 5u);
  EXPECT_EQ(block.data[2], 3);
  EXPECT_TRUE(block.resize(0));
  EXPECT_EQ(block.data, nullptr);
  EXPECT_EQ(block.length, 0u);
}

TEST(Args, ParseIntOr) {
  struct Case {
    const char* text;
    int32_t fallback;
    int32_t expected;
  } cases[] = {
      {"12abc", -1, -1},
      {"  42", -1, 42},
      {"+7", -1, 7},
      {"", -1, 0},
      {"-1", 5, -1},
      {"42 ", -1, -1},
      {"  ", -1, -1},
      {"-", 9, 9},
      {"2147483647", 0, INT32_MAX},
      {"99999999999999999999", 0, INT32_MAX},
      {"-2147483649", 0, INT32_MIN},
      {"0x10", -1, -1},
      {"007", -1, 7},
  };
  // Leading spaces and a sign are accepted, trailing text gives the fallback, an empty string
  // gives 0, overflow clamps to the int32 limits, and leading zeros stay decimal.
  for (const Case& c : cases) EXPECT_EQ(parseIntOr(c.text, c.fallback), c.expected) << c.text;
}

TEST(Args, ModeWordsIgnoreCase) {
  EXPECT_EQ(parseFileMode("Add"), FileMode::Add);
  EXPECT_EQ(parseFileMode("ADD"), FileMode::Add);
  EXPECT_EQ(parseFileMode("add"), FileMode::Add);
  EXPECT_EQ(parseFileMode("nEw"), FileMode::New);
  // Matching ignores case but needs the whole word.
  EXPECT_EQ(parseFileMode("adds"), FileMode::Invalid);
  EXPECT_EQ(parseFileMode(""), FileMode::Invalid);
}
