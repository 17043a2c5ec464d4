// The picture decoder's allocator: a fixed budget that frees up again, and
// blocks that never show what the memory held before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "decoder_memory.h"

TEST(DecoderMemory, RequestsBeyondTheBudgetFailUntilMemoryIsReleased) {
  void* most = decoderAllocate(kDecoderMemoryBudget - 1000);
  ASSERT_NE(most, nullptr);
  EXPECT_EQ(decoderAllocate(2000), nullptr);
  EXPECT_EQ(decoderReallocate(most, kDecoderMemoryBudget + 1), nullptr);
  void* rest = decoderAllocate(1000);
  EXPECT_NE(rest, nullptr);
  decoderRelease(rest);

  void* smaller = decoderReallocate(most, 10);  // shrinking gives the rest back
  ASSERT_NE(smaller, nullptr);
  void* again = decoderAllocate(kDecoderMemoryBudget - 10);
  EXPECT_NE(again, nullptr);
  decoderRelease(again);
  decoderRelease(smaller);
}

TEST(DecoderMemory, NewBlocksAreZeroEvenWhereMemoryWasUsedBefore) {
  constexpr size_t kSize = 64 * 1024;
  for (int round = 0; round < 4; ++round) {
    auto* block = static_cast<unsigned char*>(decoderAllocate(kSize));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(std::all_of(block, block + kSize, [](unsigned char b) { return b == 0; })) << round;
    std::memset(block, 0xA5, kSize);
    decoderRelease(block);
  }
}

// A caller sets its own budget; a request past it is refused and says so
// until the budget is set again.
TEST(DecoderMemory, ACallersBudgetAndItsRefusal) {
  setDecoderMemoryBudget(size_t{8} << 20);
  void* block = decoderAllocate(size_t{6} << 20);
  ASSERT_NE(block, nullptr);
  EXPECT_FALSE(decoderBudgetRefused());
  EXPECT_EQ(decoderAllocate(size_t{3} << 20), nullptr);
  EXPECT_TRUE(decoderBudgetRefused());
  setDecoderMemoryBudget(size_t{16} << 20);
  EXPECT_FALSE(decoderBudgetRefused());
  void* more = decoderAllocate(size_t{3} << 20);
  EXPECT_NE(more, nullptr);
  decoderRelease(more);
  decoderRelease(block);
  setDecoderMemoryBudget(kDecoderMemoryBudget);
}

// Large blocks live in mappings of their own: they come zero-filled, and a
// block keeps its bytes when it grows or shrinks across that size.
TEST(DecoderMemory, LargeBlocksKeepTheirBytesAcrossEverySize) {
  constexpr size_t kSmall = size_t{1} << 20, kLarge = size_t{12} << 20;
  auto* block = static_cast<unsigned char*>(decoderAllocate(kSmall));
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < kSmall; ++i) block[i] = static_cast<unsigned char>(i * 7);
  block = static_cast<unsigned char*>(decoderReallocate(block, kLarge));
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < kSmall; i += 4093) ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7));
  block = static_cast<unsigned char*>(decoderReallocate(block, kSmall / 2));
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < kSmall / 2; i += 4093)
    ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7));
  decoderRelease(block);
  auto* fresh = static_cast<unsigned char*>(decoderAllocate(kLarge));
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(std::all_of(fresh, fresh + kLarge, [](unsigned char b) { return b == 0; }));
  decoderRelease(fresh);
}
