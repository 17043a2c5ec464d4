// The bulk memory of large buffers: blocks handed out in order from one
// region, the newest one's room given back. What must never happen is two
// live blocks sharing bytes, whatever the order of frees; a vector with the
// allocator must behave as any vector.
#include "bulk_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Block {
  uint8_t* data;
  size_t size;
  uint8_t fill;
};

Block take(size_t size, uint8_t fill) {
  auto* data = static_cast<uint8_t*>(bulkAllocate(size));
  EXPECT_NE(data, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % alignof(std::max_align_t), 0u) << size;
  for (size_t i = 0; i < size; ++i) data[i] = fill;
  return Block{data, size, fill};
}

bool intact(const Block& block) {
  for (size_t i = 0; i < block.size; ++i)
    if (block.data[i] != block.fill) return false;
  return true;
}

TEST(BulkMemory, LiveBlocksNeverShareBytesWhateverTheOrderOfFrees) {
  // Small and large requests, the newest block freed and taken again, an
  // older block freed in the middle, and a block larger than what is left.
  std::vector<Block> live;
  uint8_t fill = 1;
  for (size_t size : {size_t{100}, kBulkMinBytes, size_t{4096}, size_t{300000}, size_t{5000}})
    live.push_back(take(size, fill++));
  bulkFree(live.back().data, live.back().size);  // the newest: its room comes back
  live.pop_back();
  live.push_back(take(7000, fill++));
  live.push_back(take(kBulkMinBytes * 3, fill++));
  bulkFree(live[1].data, live[1].size);  // an older one
  live.erase(live.begin() + 1);
  live.push_back(take(kBulkMinBytes, fill++));
  live.push_back(take(kBulkRegionBytes / 2 + 1, fill++));
  live.push_back(take(kBulkRegionBytes / 2 + 1, fill++));  // more than is left
  for (const Block& block : live) EXPECT_TRUE(intact(block)) << int{block.fill};
  for (const Block& block : live) bulkFree(block.data, block.size);
}

// A program that loads one picture after another must not use up the region:
// once every block is freed, in any order, it is free again.
TEST(BulkMemory, TheRegionIsFreeAgainOnceEveryBlockIsFreed) {
  for (int round = 0; round < 3; ++round) {
    Block first = take(kBulkMinBytes * 2, 1), second = take(kBulkMinBytes, 2);
    bulkFree(first.data, first.size);  // not the newest: its room stays taken
    bulkFree(second.data, second.size);
    EXPECT_EQ(bulkRegionInUse(), 0u) << round;
  }
}

TEST(BulkMemory, VectorsGrowAndShrinkKeepingTheirBytes) {
  BulkBytes bytes;
  std::vector<uint8_t> plain;
  for (size_t step = 0; step < 22; ++step) {
    const size_t size = (size_t{1} << step) + step;
    bytes.resize(size, static_cast<uint8_t>(step));
    plain.resize(size, static_cast<uint8_t>(step));
  }
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), plain.begin(), plain.end()));
  BulkBytes other(kBulkMinBytes * 2, 0xAB);
  bytes.resize(100);
  bytes.shrink_to_fit();
  plain.resize(100);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), plain.begin(), plain.end()));
  EXPECT_EQ(std::count(other.begin(), other.end(), 0xAB), static_cast<long>(other.size()));
}

}  // namespace
