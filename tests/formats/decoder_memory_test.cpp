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
